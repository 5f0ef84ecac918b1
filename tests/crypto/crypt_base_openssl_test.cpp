// SPDX-License-Identifier: MIT
// Key derivation from a passphrase against OpenSSL's SHA-1: the key is the digest, cut to the
// cipher's limit.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "crypto/crypt_base.h"
#include "crypto/sha1.h"
#include "tests/crypto/recording_cipher.h"

namespace velorna {
namespace {

using test::CipherLog;
using test::RecordingCipher;

std::vector<std::uint8_t> OpenSslSha1(const std::string& message) {
  std::vector<std::uint8_t> digest(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  EXPECT_EQ(EVP_Digest(message.data(), message.size(), digest.data(), &length, EVP_sha1(), nullptr),
            1);
  digest.resize(length);
  return digest;
}

TEST(TCipherPassphraseTest, KeyIsTheDigestCutToTheCipherLimit) {
  struct Case {
    std::int32_t cipherLimit;
    std::string passphrase;
    std::uint32_t expectedKeyBits;
  };
  const Case cases[] = {
      {448, "la mia passphrase", 160},
      {160, "", 160},  // the empty passphrase is not refused: its key is the digest of no bytes
      {64, "la mia passphrase", 64},
      {8, "x", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.cipherLimit) + ", passphrase \"" + c.passphrase +
                 "\"");
    CipherLog log;
    RecordingCipher cipher(c.cipherLimit, log);
    cipher.InitializeFromPassphrase(c.passphrase, HashClassOf<TSha1>());

    EXPECT_TRUE(cipher.IsInitialized());
    EXPECT_EQ(log.keySize, c.expectedKeyBits);
    std::vector<std::uint8_t> expectedKey = OpenSslSha1(c.passphrase);
    expectedKey.resize(c.expectedKeyBits / 8);
    EXPECT_EQ(log.key, expectedKey);
    EXPECT_EQ(cipher.ComponentCount(), 0u) << "the hash lives only for the digest";
  }
}

}  // namespace
}  // namespace velorna
