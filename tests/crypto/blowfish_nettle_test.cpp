// SPDX-License-Identifier: MIT
// Blowfish against Nettle as a second implementation of the block function.
#include <gtest/gtest.h>
#include <nettle/blowfish.h>

#include <cstdint>
#include <random>

#include "crypto/blowfish.h"
#include "tests/crypto/block_cipher_fixture.h"
#include "tests/support/nettle_blowfish.h"

namespace velorna {
namespace {

using namespace test::block_cipher_fixture;
using test::NettleBlowfish;

// For each key length, four random blocks are put through three checks: encryption gives Nettle's
// bytes, decryption restores the block, and decrypting the raw block gives Nettle's bytes too. The
// fixed seed keeps a failure repeatable.
TEST(BlowfishAgainstNettle, BlocksMatchForKeysOf1To56Bytes) {
  std::mt19937 random(20240531);
  for (std::size_t keyBytes = 1; keyBytes <= 56; ++keyBytes) {
    const Bytes key = RandomBytes(random, keyBytes);
    TBlowfish cipher;
    Key(cipher, key);
    const NettleBlowfish reference(key);
    for (int trial = 0; trial < 4; ++trial) {
      const Bytes block = RandomBytes(random, 8);
      std::uint8_t ours[8], theirs[8];
      cipher.EncryptBlock(block.data(), ours);
      blowfish_encrypt(&reference.context, 8, theirs, block.data());
      ASSERT_EQ(ToHex(ours, 8), ToHex(theirs, 8)) << "encrypt, key " << ToHex(key.data(), keyBytes);
      // `ours` is both input and output, so this step covers decryption in place as well.
      cipher.DecryptBlock(ours, ours);
      ASSERT_EQ(ToHex(ours, 8), ToHex(block.data(), 8)) << "decrypt does not invert encrypt";
      // The random block now stands as ciphertext, so decryption meets Nettle on input that
      // EncryptBlock did not produce.
      cipher.DecryptBlock(block.data(), ours);
      blowfish_decrypt(&reference.context, 8, theirs, block.data());
      ASSERT_EQ(ToHex(ours, 8), ToHex(theirs, 8)) << "decrypt, key " << ToHex(key.data(), keyBytes);
    }
  }
}

}  // namespace
}  // namespace velorna
