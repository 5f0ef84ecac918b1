// SPDX-License-Identifier: MIT
// A line longer than the framework's 32-bit counts can carry is refused with the framework's own
// error, through LineCodec and through TransformLines, and never cut. The lines are views of one
// read-only mapping that reserves no memory and whose pages are never written; TransformLines
// still converts its line to bytes first, so that test holds 1.6 GB for a few seconds.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/line_codec.h"
#include "app/transform_lines.h"
#include "crypto/base64.h"
#include "tests/support/untouched_mapping.h"

namespace velorna {
namespace {

constexpr std::size_t kOverEncode = kBase64MaxBytes + 1;  // its Base64 would pass 2^31 - 1
constexpr std::size_t kOverDecode = kBase64MaxChars + 1;
constexpr std::size_t kMapped = 2 * kOverEncode;  // UTF-16 units of the encode line, or bytes

using test::UntouchedMapping;

TEST(LongLine, LineCodecGivesTheFrameworksRefusalAndGoesOn) {
  UntouchedMapping mapping(kMapped);
  ASSERT_TRUE(mapping.ok()) << "cannot reserve address space for the test";
  struct Case {
    Direction direction;
    std::size_t size;
    const char* message;
    std::string next;  // the first line of the known session, and what it becomes
    std::string nextTransformed;
  };
  const Case cases[] = {
      {Direction::Encode, kOverEncode, "text of 1610612734 bytes is too long for one call",
       "ciao mondo", "j+RGCxgUeXYJUw=="},
      {Direction::Decode, kOverDecode, "Base64 text of 2147483648 bytes is too long for one call",
       "j+RGCxgUeXYJUw==", "ciao mondo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    LineCodec codec("segreto", c.direction);
    std::string result = "unchanged";
    try {
      codec.Transform(mapping.Prefix(c.size), result);
      ADD_FAILURE() << "accepted " << c.size << " bytes";
    } catch (const ETooLongForOneCall& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
    EXPECT_EQ(result, "unchanged");
    // Nothing moved: the next line is the first of a run.
    codec.Transform(c.next, result);
    EXPECT_EQ(result, c.nextTransformed);

    // In pieces, the piece that grows the line past the limit is refused with the same message.
    LineCodec pieces("segreto", c.direction);
    std::string made;
    pieces.Feed(c.next.substr(0, 1), made);
    try {
      pieces.Feed(mapping.Prefix(c.size - 1), made);
      ADD_FAILURE() << "accepted a line of " << c.size << " bytes in pieces";
    } catch (const ETooLongForOneCall& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(LongLine, TransformLinesGivesTheFrameworksRefusal) {
  UntouchedMapping mapping(kMapped);
  ASSERT_TRUE(mapping.ok()) << "cannot reserve address space for the test";
  try {
    TransformLines(mapping.Prefix<char16_t>(kOverEncode), "segreto", Direction::Encode);
    ADD_FAILURE() << "accepted";
  } catch (const ETooLongForOneCall& error) {
    EXPECT_STREQ(error.what(), "text of 1610612734 bytes is too long for one call");
  }
}

}  // namespace
}  // namespace velorna
