// SPDX-License-Identifier: MIT
// The chaining modes against Nettle: its mode functions over random keys of every length, and the
// modes worked out from their definitions on Nettle's block function for tails and the initial
// vector.
#include <gtest/gtest.h>
#include <nettle/blowfish.h>
#include <nettle/cbc.h>
#include <nettle/cfb.h>
#include <nettle/ctr.h>

#include <random>
#include <string>

#include "crypto/blowfish.h"
#include "tests/crypto/block_cipher_fixture.h"
#include "tests/support/nettle_blowfish.h"

namespace velorna {
namespace {

using namespace test::block_cipher_fixture;

using test::NettleBlowfish;

void IncrementBigEndian(Block& counter) {
  for (int i = 7; i >= 0 && ++counter[i] == 0; --i) {
  }
}

// One encryption call in CBC, full-block CFB, OFB or CTR, worked out from the definitions of the
// modes on Nettle's block function: a tail of r bytes takes the first r bytes of a whole fresh
// enciphering of the chain vector, which then holds that enciphering (the counter plus one in CTR).
Bytes ModelEncrypt(TCipherMode mode, const NettleBlowfish& reference, Block& cv, const Bytes& in) {
  Bytes out(in.size());
  const std::size_t whole = in.size() / 8 * 8;
  for (std::size_t j = 0; j < whole; j += 8) {
    Block block;
    for (std::size_t i = 0; i < 8; ++i) block[i] = in[j + i];
    switch (mode) {
      case cmCBC:
        for (std::size_t i = 0; i < 8; ++i) block[i] ^= cv[i];
        cv = block = reference.Encrypt(block);
        break;
      case cmCFBblock:
        cv = reference.Encrypt(cv);
        for (std::size_t i = 0; i < 8; ++i) block[i] ^= cv[i];
        cv = block;
        break;
      case cmOFB:
        cv = reference.Encrypt(cv);
        for (std::size_t i = 0; i < 8; ++i) block[i] ^= cv[i];
        break;
      default: {  // cmCTR
        const Block keystream = reference.Encrypt(cv);
        IncrementBigEndian(cv);
        for (std::size_t i = 0; i < 8; ++i) block[i] ^= keystream[i];
      }
    }
    for (std::size_t i = 0; i < 8; ++i) out[j + i] = block[i];
  }
  if (whole < in.size()) {
    const Block keystream = reference.Encrypt(cv);
    if (mode == cmCTR)
      IncrementBigEndian(cv);
    else
      cv = keystream;
    for (std::size_t i = whole; i < in.size(); ++i) out[i] = in[i] ^ keystream[i - whole];
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Nettle differential: output and final chain vector, random keys of every length.

using NettleMode = void(const void*, nettle_cipher_func*, std::size_t, std::uint8_t*, std::size_t,
                        std::uint8_t*, const std::uint8_t*);

TEST(BlockModesAgainstNettle, OutputAndChainVectorMatch) {
  struct Case {
    const char* name;
    ModeOperation ours;
    NettleMode* theirs;
    nettle_cipher_func* block;
    bool wholeBlocksOnly;  // Nettle leaves the vector elsewhere after a tail in CBC and CFB
  };
  const Case cases[] = {
      {"EncryptCBC", &TBlockCipher::EncryptCBC, &cbc_encrypt, &NettleBlowfish::EncryptFunction,
       true},
      {"DecryptCBC", &TBlockCipher::DecryptCBC, &cbc_decrypt, &NettleBlowfish::DecryptFunction,
       true},
      {"EncryptCFB8bit", &TBlockCipher::EncryptCFB8bit, &cfb8_encrypt,
       &NettleBlowfish::EncryptFunction, false},
      {"DecryptCFB8bit", &TBlockCipher::DecryptCFB8bit, &cfb8_decrypt,
       &NettleBlowfish::EncryptFunction, false},
      {"EncryptCFBblock", &TBlockCipher::EncryptCFBblock, &cfb_encrypt,
       &NettleBlowfish::EncryptFunction, true},
      {"DecryptCFBblock", &TBlockCipher::DecryptCFBblock, &cfb_decrypt,
       &NettleBlowfish::EncryptFunction, true},
      {"EncryptCTR", &TBlockCipher::EncryptCTR, &ctr_crypt, &NettleBlowfish::EncryptFunction,
       false},
      {"DecryptCTR", &TBlockCipher::DecryptCTR, &ctr_crypt, &NettleBlowfish::EncryptFunction,
       false},
  };
  std::mt19937 random(1234567);
  for (const Case& c : cases) {
    for (std::size_t keyBytes = 1; keyBytes <= 56; ++keyBytes) {
      const Bytes key = RandomBytes(random, keyBytes);
      Block iv;
      for (auto& byte : iv) byte = static_cast<std::uint8_t>(random());
      std::size_t length = random() % 65;
      if (c.wholeBlocksOnly) length -= length % 8;
      const Bytes input = RandomBytes(random, length);

      TBlowfish cipher;
      Key(cipher, key, iv.data());
      const Bytes ours = Apply(cipher, c.ours, input);

      const NettleBlowfish reference(key);
      Block theirVector = iv;
      Bytes theirs(length);
      c.theirs(&reference.context, c.block, 8, theirVector.data(), length, theirs.data(),
               input.data());

      ASSERT_EQ(Hex(ours), Hex(theirs)) << c.name << ", key of " << keyBytes << " bytes";
      ASSERT_EQ(Hex(ChainVector(cipher)), Hex(theirVector)) << c.name << ", chain vector";
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Tails and the initial vector.

TEST(BlockModes, TailsUseAWholeEncipheringOfTheChainVector) {
  const NettleBlowfish reference(kKey);
  std::mt19937 random(5);
  for (const ModePair& mode : kModes) {
    if (mode.mode == cmCFB8bit) continue;  // works byte by byte, has no tail
    for (std::size_t length : {5u, 13u}) {
      SCOPED_TRACE(std::string(mode.name) + ", length " + std::to_string(length));
      const Bytes input = RandomBytes(random, length);
      TBlowfish cipher;
      Key(cipher, kKey, kIv.data());
      Block expectedVector = kIv;
      const Bytes expected = ModelEncrypt(mode.mode, reference, expectedVector, input);
      EXPECT_EQ(Hex(Apply(cipher, mode.encrypt, input)), Hex(expected));
      EXPECT_EQ(Hex(ChainVector(cipher)), Hex(expectedVector));
    }
  }
}

TEST(BlockModes, InitialVectorIsTheEncipheredZeroBlockUnlessGiven) {
  TBlowfish cipher;
  Key(cipher, kKey);
  EXPECT_EQ(Hex(ChainVector(cipher)), Hex(NettleBlowfish(kKey).Encrypt(Block{})));
  Key(cipher, kKey, kIv.data());
  EXPECT_EQ(Hex(ChainVector(cipher)), Hex(kIv));
}

}  // namespace
}  // namespace velorna
