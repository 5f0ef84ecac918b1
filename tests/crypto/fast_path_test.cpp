// SPDX-License-Identifier: MIT
// The fast 8-bit CFB paths of TBlowfish (the per-byte encryption loop and the interleaved
// decryption of known registers) against the plain definition, a register enciphered with
// EncryptBlock per byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "crypto/blowfish.h"
#include "tests/crypto/block_cipher_fixture.h"

namespace velorna {
namespace {

using namespace test::block_cipher_fixture;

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
