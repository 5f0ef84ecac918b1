// SPDX-License-Identifier: MIT
// The fast 8-bit CFB paths of TBlowfish (the per-byte encryption loop and the interleaved
// decryption of known registers) against the plain definition, a register enciphered with
// EncryptBlock per byte, and against Nettle's CFB8.
#include <gtest/gtest.h>
#include <nettle/blowfish.h>
#include <nettle/cfb.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "crypto/blowfish.h"

namespace velorna {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes RandomBytes(std::mt19937& random, std::size_t count) {
  Bytes bytes(count);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

// 8-bit CFB from its definition: one EncryptBlock of the register per byte, byte 0 used.
void ReferenceCfb8(TBlowfish& cipher, std::uint8_t* reg, const Bytes& in, Bytes& out,
                   bool decrypt) {
  std::uint8_t block[8];
  for (std::size_t i = 0; i < in.size(); ++i) {
    cipher.EncryptBlock(reg, block);
    const std::uint8_t cipherByte = decrypt ? in[i] : static_cast<std::uint8_t>(in[i] ^ block[0]);
    out[i] = static_cast<std::uint8_t>(decrypt ? in[i] ^ block[0] : cipherByte);
    std::memmove(reg, reg + 1, 7);
    reg[7] = cipherByte;
  }
}

// The base class's 8-bit CFB, with the base's own register hook: the paths before the fast ones.
class PlainBlowfish : public TBlowfish {
 public:
  void EncryptCFB8bit(const std::uint8_t* input, std::uint8_t* output,
                      std::uint32_t length) override {
    TBlockCipher64::EncryptCFB8bit(input, output, length);
  }

 protected:
  void EncryptCFB8bitRegisters(const std::uint8_t* registers, std::uint8_t* keystream,
                               std::uint32_t count) override {
    TBlockCipher64::EncryptCFB8bitRegisters(registers, keystream, count);
  }
};

// Runs one direction over data cut at random points, in place or into a separate buffer; returns
// the output and leaves the chain vector in `chain`.
Bytes RunInPieces(TBlowfish& cipher, const Bytes& in, bool decrypt, bool inPlace,
                  std::mt19937& random, std::uint8_t* chain) {
  Bytes out = inPlace ? in : Bytes(in.size(), 0xA5);
  const std::uint8_t* source = inPlace ? out.data() : in.data();
  std::size_t done = 0;
  while (done < in.size()) {
    const std::size_t rest = in.size() - done;
    const std::size_t piece = random() % 4 == 0 ? rest : std::min(rest, random() % 700);
    const auto length = static_cast<std::uint32_t>(piece);
    if (decrypt) {
      cipher.DecryptCFB8bit(source + done, out.data() + done, length);
    } else {
      cipher.EncryptCFB8bit(source + done, out.data() + done, length);
    }
    done += piece;
  }
  cipher.ReadIV(chain);
  return out;
}

std::size_t RandomLength(std::mt19937& random, int round) {
  // Every short length, the 8-register groups and 256-byte runs around their edges, then any.
  if (round < 40) return static_cast<std::size_t>(round);
  static constexpr std::size_t kEdges[] = {255, 256, 257, 511, 513, 10000};
  if (round < 46) return kEdges[round - 40];
  return random() % 10001;
}

TEST(Cfb8FastPath, EqualsTheDefinitionAndThePlainPathForRandomKeysLengthsAndSplits) {
  std::mt19937 random(6);
  for (int round = 0; round < 120; ++round) {
    const Bytes key = RandomBytes(random, 1 + random() % 56);
    const Bytes iv = RandomBytes(random, 8);
    const Bytes plain = RandomBytes(random, RandomLength(random, round));
    const auto bits = static_cast<std::uint32_t>(8 * key.size());
    TBlowfish fast;
    PlainBlowfish plainPath;
    fast.Initialize(key.data(), bits, iv.data());
    plainPath.Initialize(key.data(), bits, iv.data());

    std::uint8_t reg[8];
    std::memcpy(reg, iv.data(), 8);
    Bytes expected(plain.size());
    ReferenceCfb8(fast, reg, plain, expected, false);

    for (const bool inPlace : {false, true}) {
      SCOPED_TRACE(testing::Message() << "round " << round << ", length " << plain.size()
                                      << (inPlace ? ", in place" : ", separate buffers"));
      std::uint8_t chain[8], plainChain[8];
      fast.Restart();
      EXPECT_EQ(RunInPieces(fast, plain, false, inPlace, random, chain), expected);
      EXPECT_EQ(0, std::memcmp(chain, reg, 8));
      plainPath.Restart();
      EXPECT_EQ(RunInPieces(plainPath, plain, false, inPlace, random, plainChain), expected);
      EXPECT_EQ(0, std::memcmp(plainChain, reg, 8));

      fast.Restart();
      EXPECT_EQ(RunInPieces(fast, expected, true, inPlace, random, chain), plain);
      EXPECT_EQ(0, std::memcmp(chain, reg, 8));
      plainPath.Restart();
      EXPECT_EQ(RunInPieces(plainPath, expected, true, inPlace, random, plainChain), plain);
      EXPECT_EQ(0, std::memcmp(plainChain, reg, 8));
    }
  }
}

void NettleEncrypt(const void* ctx, std::size_t length, std::uint8_t* dst,
                   const std::uint8_t* src) {
  blowfish_encrypt(static_cast<const blowfish_ctx*>(ctx), length, dst, src);
}

TEST(Cfb8FastPath, EqualsNettle) {
  std::mt19937 random(66);
  for (int round = 0; round < 60; ++round) {
    // Nettle takes keys of 8 bytes and more.
    const Bytes key = RandomBytes(random, 8 + random() % 49);
    const Bytes iv = RandomBytes(random, 8);
    const Bytes plain = RandomBytes(random, RandomLength(random, round));
    SCOPED_TRACE(testing::Message() << "round " << round << ", length " << plain.size());
    blowfish_ctx nettle;
    blowfish_set_key(&nettle, key.size(), key.data());
    Bytes expected(plain.size()), expectedPlain(plain.size());
    std::uint8_t nettleIv[8];
    std::memcpy(nettleIv, iv.data(), 8);
    cfb8_encrypt(&nettle, NettleEncrypt, 8, nettleIv, plain.size(), expected.data(), plain.data());
    std::memcpy(nettleIv, iv.data(), 8);
    cfb8_decrypt(&nettle, NettleEncrypt, 8, nettleIv, expected.size(), expectedPlain.data(),
                 expected.data());
    ASSERT_EQ(expectedPlain, plain);

    TBlowfish cipher;
    cipher.Initialize(key.data(), static_cast<std::uint32_t>(8 * key.size()), iv.data());
    std::uint8_t chain[8];
    EXPECT_EQ(RunInPieces(cipher, plain, false, round % 2 == 0, random, chain), expected);
    cipher.Restart();
    EXPECT_EQ(RunInPieces(cipher, expected, true, round % 2 == 1, random, chain), plain);
  }
}

TEST(Cfb8FastPath, RefusesWithoutAKeyBeforeTouchingAnything) {
  for (const bool decrypt : {false, true}) {
    for (const std::uint32_t length : {0u, 1u, 100u}) {
      TBlowfish cipher;
      Bytes in(length, 0x11), out(length + 1, 0x22);
      try {
        if (decrypt) {
          cipher.DecryptCFB8bit(in.data(), out.data(), length);
        } else {
          cipher.EncryptCFB8bit(in.data(), out.data(), length);
        }
        ADD_FAILURE() << "no exception";
      } catch (const EBlockCipher& error) {
        EXPECT_STREQ(error.what(), "Cipher not initialized");
      }
      EXPECT_EQ(out, Bytes(length + 1, 0x22));
    }
  }
}

// The key schedule enciphers with the key loaded so far, which needs the initialisation flag;
// without it the tables stay as they were.
TEST(KeyScheduleFastPath, RefusesWithoutAKeyAndLeavesTheTablesWiped) {
  TBlowfish cipher;
  const std::uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_THROW(cipher.ExpandKey(key, 64), EBlockCipher);
  const auto* tables = reinterpret_cast<const std::uint8_t*>(cipher.SBoxes());
  EXPECT_TRUE(std::all_of(tables, tables + sizeof cipher.SBoxes(),
                          [](std::uint8_t b) { return b == 0xFF; }));
}

}  // namespace
}  // namespace velorna
