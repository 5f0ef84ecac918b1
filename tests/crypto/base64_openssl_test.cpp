// SPDX-License-Identifier: MIT
// Base64 against OpenSSL's encoder, with round trips, over random bytes.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "crypto/base64.h"
#include "tests/crypto/base64_room.h"

namespace velorna {
namespace {

using test::Bytes;
using test::DecodeIntoRoom;

std::string OpenSslBase64(const std::string& bytes) {
  // EVP_EncodeBlock ends its text with a zero byte that its return value leaves out, hence the
  // extra byte of room. For 4 input bytes the buffer has (4 + 2) / 3 * 4 + 1 = 9 bytes, and the 8
  // counted by the return value become the string.
  std::vector<unsigned char> out((bytes.size() + 2) / 3 * 4 + 1);
  const int length = EVP_EncodeBlock(out.data(), Bytes(bytes), static_cast<int>(bytes.size()));
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(length));
}

TEST(Base64Test, AgreesWithOpenSslAndRoundTripsRandomBytes) {
  // The fixed seed gives the same inputs on every run with one standard library, so the round
  // number in a failure trace is enough to find its input again.
  std::mt19937 random(0x5eed64);
  std::uniform_int_distribution<std::size_t> lengthOf(0, 600);
  std::uniform_int_distribution<int> byteOf(0, 255);
  for (int round = 0; round < 300; ++round) {
    std::string bytes(lengthOf(random), '\0');
    for (char& b : bytes) b = static_cast<char>(byteOf(random));
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(bytes.size()) + " bytes");

    const std::string text = Base64EncodeText(bytes);
    ASSERT_EQ(text, OpenSslBase64(bytes));
    ASSERT_EQ(Base64DecodeText(text), bytes);
    ASSERT_EQ(DecodeIntoRoom(text), bytes);
  }
}

}  // namespace
}  // namespace velorna
