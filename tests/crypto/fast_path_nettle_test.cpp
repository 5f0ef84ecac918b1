// SPDX-License-Identifier: MIT
// The fast 8-bit CFB paths of TBlowfish against Nettle's CFB8, over random keys, lengths and
// splits.
#include <gtest/gtest.h>
#include <nettle/blowfish.h>
#include <nettle/cfb.h>

#include <cstring>
#include <random>

#include "crypto/blowfish.h"
#include "tests/crypto/block_cipher_fixture.h"

namespace velorna {
namespace {

using namespace test::block_cipher_fixture;

// Adapts blowfish_encrypt, which takes a typed context, to the untyped cipher callback of Nettle's
// CFB8. It serves decryption as well, since CFB only ever runs the block cipher forwards.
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
    // cfb8_encrypt moved the register on in place, so decryption needs the initial vector loaded
    // again.
    std::memcpy(nettleIv, iv.data(), 8);
    cfb8_decrypt(&nettle, NettleEncrypt, 8, nettleIv, expected.size(), expectedPlain.data(),
                 expected.data());
    ASSERT_EQ(expectedPlain, plain);

    TBlowfish cipher;
    // The size is in bits: keys of 8 to 56 bytes give 64 to 448.
    cipher.Initialize(key.data(), static_cast<std::uint32_t>(8 * key.size()), iv.data());
    std::uint8_t chain[8];
    // Even rounds encrypt in place and odd rounds decrypt in place, so each direction meets both
    // buffer layouts.
    EXPECT_EQ(RunInPieces(cipher, plain, false, round % 2 == 0, random, chain), expected);
    // Back to the initial vector; otherwise decryption would start from the register that
    // encryption left.
    cipher.Restart();
    EXPECT_EQ(RunInPieces(cipher, expected, true, round % 2 == 1, random, chain), plain);
  }
}

}  // namespace
}  // namespace velorna
