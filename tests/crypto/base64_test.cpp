// SPDX-License-Identifier: MIT
// Base64: published vectors, the fixed rules for damaged text, and the
// promise that the buffer routines never write past the room their caller gives them.
#include "crypto/base64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/crypto/base64_room.h"
#include "tests/support/vector_file.h"

namespace velorna {
namespace {

using namespace std::string_literals;
using test::DecodeIntoRoom;
using test::EncodeIntoRoom;
using test::ToHex;

TEST(Base64Test, PublishedVectorsBothWaysThroughBothRoutinePairs) {
  const auto rows = test::ReadVectorFile("base64-rfc4648.txt");
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.where);
    ASSERT_EQ(row.fields.size(), 2u);
    const std::string bytes = test::Unquote(row.fields[0]);
    const std::string text = test::Unquote(row.fields[1]);

    EXPECT_EQ(Base64EncodeText(bytes), text);
    EXPECT_EQ(EncodeIntoRoom(bytes), text);
    EXPECT_EQ(Base64DecodeText(text), bytes);
    EXPECT_EQ(DecodeIntoRoom(text), bytes);
  }
}

TEST(Base64Test, EncodedLengthIsFourCharactersPerThreeBytesOrPartOfThree) {
  EXPECT_EQ(Base64EncodeText(""), "");
  EXPECT_EQ(Base64EncodeText(std::string(3072, 'x')).size(), 4096u);
  EXPECT_EQ(Base64EncodeText(std::string(3073, 'x')).size(), 4100u);
  for (std::size_t length = 0; length <= 10; ++length) {
    SCOPED_TRACE(length);
    EncodeIntoRoom(std::string(length, '\xFF'));  // checks the count and the sentinel
  }
}

// Damaged or hand-edited text decodes by fixed rules: a character outside the alphabet keeps the
// value its slot had in the previous group, only slots 2 and 3 are tested for a pad, a pad does
// not end the decoding, and 1 to 3 trailing characters are ignored.
TEST(Base64Test, DamagedTextDecodesByTheFixedRules) {
  struct Case {
    std::string text;
    std::string expectedHex;
  };
  const Case cases[] = {
      {"", ""},
      {"QQ==", "41"},
      {"QUI=", "4142"},
      {"QUJD", "414243"},
      {"QUJ=", "4142"},  // only T3 a pad: the low bits of the third character are dropped
      {"QUI", ""},
      {"QUJDRA", "414243"},
      {"QUJD ", "414243"},
      {"QQ==QUJD", "41414243"},
      {"QU=D", "41"},
      {"Q===", "4f"},
      {"====", "ff"},
      {"QUJD QUJD", "414243410509"},
      {"QUJD    ", "414243414243"},
      {"QQ==QU D", "4141"},
      {"QUJD-_\0\xFF"s, "414243414243"},  // URL-safe letters, zero and high bytes keep slots
      {"QUJD\t\r\n=", "4142434142"},
      {"=QQQ", "fd0410"},  // a pad in place 0 counts as 0xFF in the arithmetic
      {"Q=QQ", "4ff410"},  // and in place 1
      {" QQQ", "010410"},  // slots start at 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\" (" + ToHex(c.text) + ")");
    EXPECT_EQ(ToHex(Base64DecodeText(c.text)), c.expectedHex);
    EXPECT_EQ(ToHex(DecodeIntoRoom(c.text)), c.expectedHex);
  }
}

}  // namespace
}  // namespace velorna
