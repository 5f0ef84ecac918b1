// SPDX-License-Identifier: MIT
// SHA-1 against OpenSSL: random messages however they are split, and the block boundaries fed
// whole and byte by byte.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "crypto/sha1.h"
#include "tests/crypto/sha1_finish.h"
#include "tests/support/vector_file.h"

namespace velorna {
namespace {

using test::FinishHex;
using test::Sha1Hex;
using test::ToHex;

const std::uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

std::string OpenSslSha1Hex(const std::string& message) {
  std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EXPECT_EQ(EVP_Digest(message.data(), message.size(), digest.data(), &length, EVP_sha1(), nullptr),
            1);
  return ToHex(digest.data(), length);
}

// The digest may not depend on how the message is split, pieces of 0 bytes included.
TEST(TSha1Test, AgreesWithOpenSslOnRandomMessagesFedInRandomPieces) {
  std::mt19937 random(0x5a1);
  std::uniform_int_distribution<std::size_t> lengthOf(0, 2000);
  std::uniform_int_distribution<std::size_t> pieceOf(0, 700);
  std::uniform_int_distribution<int> byteOf(0, 255);
  TSha1 sha;  // one object for all messages: Finish must leave it ready to start again
  for (int round = 0; round < 400; ++round) {
    std::string message(lengthOf(random), '\0');
    for (char& b : message) b = static_cast<char>(byteOf(random));
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(message.size()) +
                 " bytes");

    sha.Initialize();
    sha.AddData(Bytes(message), 0);
    for (std::size_t at = 0; at < message.size();) {
      const std::size_t piece = std::min(pieceOf(random), message.size() - at);
      sha.AddData(Bytes(message) + at, static_cast<std::uint32_t>(piece));
      at += piece;
    }
    sha.AddData(Bytes(message), 0);
    ASSERT_EQ(FinishHex(sha), OpenSslSha1Hex(message));
  }
}

// Around 55/56 bytes the length field stops fitting behind the marker; at 64 a block fills.
TEST(TSha1Test, BlockBoundariesFedWholeAndByteByByte) {
  for (std::size_t length : {0u, 1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 127u, 128u, 129u}) {
    SCOPED_TRACE(std::to_string(length) + " bytes");
    std::string message(length, '\0');
    for (std::size_t i = 0; i < length; ++i) message[i] = static_cast<char>('a' + i % 26);
    const std::string expected = OpenSslSha1Hex(message);

    EXPECT_EQ(Sha1Hex(message), expected);

    TSha1 sha;
    sha.Initialize();
    for (char b : message) sha.AddText(std::string(1, b));
    EXPECT_EQ(FinishHex(sha), expected);
  }
}

}  // namespace
}  // namespace velorna
