// SPDX-License-Identifier: MIT
// The key a passphrase gives Blowfish against OpenSSL's SHA-1 of the passphrase's bytes.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "crypto/blowfish.h"
#include "crypto/sha1.h"
#include "tests/support/vector_file.h"

namespace velorna {
namespace {

using test::ToHex;

void KeyFromPassphrase(TBlowfish& cipher, const std::string& passphrase) {
  cipher.InitializeFromPassphrase(passphrase, HashClassOf<TSha1>());
}

// The key is the SHA-1 digest of the passphrase's bytes, as OpenSSL computes it, and the initial
// vector is the enciphered zero block under that key.
TEST(PassphraseEndToEnd, KeyIsTheSha1OfThePassphrase) {
  const std::string passphrase = "segreto";
  std::uint8_t digest[EVP_MAX_MD_SIZE];
  unsigned int digestSize = 0;
  ASSERT_EQ(
      EVP_Digest(passphrase.data(), passphrase.size(), digest, &digestSize, EVP_sha1(), nullptr),
      1);
  EXPECT_EQ(ToHex(digest, digestSize), "eaf5a7f88ef0079fb64ea55d8d3271a3a4e47f76");

  TBlowfish fromPassphrase, fromDigest;
  KeyFromPassphrase(fromPassphrase, passphrase);
  fromDigest.Initialize(digest, 8 * digestSize);
  EXPECT_EQ(std::memcmp(fromPassphrase.PArray(), fromDigest.PArray(), sizeof fromDigest.PArray()),
            0);
  EXPECT_EQ(std::memcmp(fromPassphrase.SBoxes(), fromDigest.SBoxes(), sizeof fromDigest.SBoxes()),
            0);
  std::uint8_t initialVector[8];
  fromPassphrase.ReadIV(initialVector);
  EXPECT_EQ(ToHex(initialVector, 8), "794e6584e39824bf");
}

}  // namespace
}  // namespace velorna
