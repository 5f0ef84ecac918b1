// SPDX-License-Identifier: MIT
// TransformLines, the commands over a window's UTF-16 text: each line as LineCodec makes it with
// its own break kept, and a refusal that says which character and where.
#include "app/transform_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/text_model.h"
#include "tests/support/codec_lines.h"
#include "tests/support/text_bytes.h"

namespace velorna {
namespace {

const std::string kPassphrase = "segreto";

std::u16string Utf16(std::string_view bytesAsText) {
  std::u16string text;
  AppendBytesAsUtf16(bytesAsText, text);
  return text;
}

// Lines of plain text joined by each kind of break a window may hold.
TEST(TransformLines, EachLineAsTheCodecMakesItWithItsOwnBreak) {
  const std::vector<std::string> lines = {"ciao mondo", "", "riga \xE9", "ciao mondo", "fine"};
  const std::vector<std::u16string> breaks = {u"\r\n", u"\u2028", u"\u2029", u"\n", u""};
  std::u16string plain, cipher;
  const std::vector<std::string> encoded = CodecLines(kPassphrase, Direction::Encode, lines);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    plain += Utf16(lines[i]) + breaks[i];
    cipher += Utf16(encoded[i]) + breaks[i];
  }
  EXPECT_EQ(TransformLines(plain, kPassphrase, Direction::Encode), cipher);
  EXPECT_EQ(TransformLines(cipher, kPassphrase, Direction::Decode), plain);
}

TEST(TransformLines, ATextWithoutLinesGivesNothingAndBreaksAloneStay) {
  EXPECT_EQ(TransformLines(u"", kPassphrase, Direction::Encode), std::nullopt);
  EXPECT_EQ(TransformLines(u"\n\u2029", kPassphrase, Direction::Decode), u"\n\u2029");
}

struct RefusalCase {
  std::u16string text;
  UnencodableCharacter where;
  std::string message;
};

TEST(TransformLines, RefusesNamingTheCharacterAndWhereItStands) {
  const RefusalCase cases[] = {
      {u"ok\nciao \u4E2D", {2, 0x4E2D, 8, 1}, "line 2: character U+4E2D has no Windows-1252 byte"},
      {u"ok\r\n\u2029\U0001F600x",
       {3, 0x1F600, 5, 2},
       "line 3: character U+1F600 has no Windows-1252 byte"},
      {std::u16string(u"ok\u2028x") + char16_t(0xD800),
       {2, 0xD800, 4, 1},
       "line 2: character U+D800 has no Windows-1252 byte"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      TransformLines(c.text, kPassphrase, Direction::Encode);
      ADD_FAILURE() << "not refused";
    } catch (const ETextModel& error) {
      EXPECT_EQ(error.what(), c.message);
      ASSERT_TRUE(error.Unencodable());
      EXPECT_EQ(error.Unencodable()->lineNumber, c.where.lineNumber);
      EXPECT_EQ(error.Unencodable()->character, c.where.character);
      EXPECT_EQ(error.Unencodable()->offset, c.where.offset);
      EXPECT_EQ(error.Unencodable()->length, c.where.length);
    }
  }
}

// Decoding reads a character with no byte as one '?', as the CLI's UTF-8 path does: a character
// beyond U+FFFF is two code units but one character, or the Base64 groups after it would shift.
TEST(TransformLines, DecodingReadsACharacterBeyondTheBasicPlaneAsOneQuestionMark) {
  const std::string cipherUtf8 =
      "j+RG\xF0\x9F\x98\x80"
      "CxgUeXYJUw==";
  const std::string bytes = TextToBytesForDecoding(cipherUtf8);
  ASSERT_EQ(bytes, "j+RG?CxgUeXYJUw==");
  const std::string expected = CodecLines(kPassphrase, Direction::Decode, {bytes}).front();
  EXPECT_EQ(TransformLines(u"j+RG\U0001F600CxgUeXYJUw==", kPassphrase, Direction::Decode),
            Utf16(expected));
}

}  // namespace
}  // namespace velorna
