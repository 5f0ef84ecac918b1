// SPDX-License-Identifier: MIT
// The text model: every byte has one visible character that maps back to it, Windows-1252 text
// becomes single bytes, and what has no byte is refused naming the line and the character.
#include "app/text_model.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/text_bytes.h"

namespace velorna {
namespace {

std::string AllBytes() {
  std::string bytes(256, '\0');
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
  return bytes;
}

TEST(TextModel, EveryByteHasItsOwnVisibleCharacterAndComesBack) {
  std::set<char32_t> seen;
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<std::uint8_t>(value);
    const char32_t character = ByteToChar(byte);
    EXPECT_TRUE(seen.insert(character).second) << "byte " << value << " shares its character";
    EXPECT_EQ(CharToByte(character), byte) << "byte " << value;
    if (value != '\t') {
      EXPECT_GE(character, 0x20u) << "byte " << value << " shows as a control";
    }
  }
  const std::string text = BytesToText(AllBytes());
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << "a decoded line must stay one line";
  EXPECT_EQ(TextToBytes(text, 1), AllBytes());
}

struct TextCase {
  const char* utf8;
  std::string bytes;
};

TEST(TextModel, WindowsTextBecomesSingleBytes) {
  const TextCase cases[] = {
      {"perch\u00E9 l'\u00E8 cos\u00EC", "perch\xE9 l'\xE8 cos\xEC"},
      {"\u00C0\u00C9\u00D1\u00F6\u00FF\u00A0\u00A3", "\xC0\xC9\xD1\xF6\xFF\xA0\xA3"},
      // The specials of 0x80..0x9F.
      {"\u20AC\u201A\u0192\u2026\u2030\u0160\u0152\u017D\u2018\u201D\u2022\u2013\u2014\u2122"
       "\u0161\u0153\u017E\u0178",
       "\x80\x82\x83\x85\x89\x8A\x8C\x8E\x91\x94\x95\x96\x97\x99\x9A\x9C\x9E\x9F"},
      // The five bytes the code page leaves undefined, as their C1 characters.
      {"\u0081\u008D\u008F\u0090\u009D", "\x81\x8D\x8F\x90\x9D"},
      // Control pictures, and the raw controls they stand for (a tab is itself).
      {"\u2400\u240A\u240D\u241F\u2421\t", std::string("\0\n\r\x1F\x7F\t", 6)},
      {"a\x01z", "a\x01z"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(TextToBytes(c.utf8, 1), c.bytes);
  }
}

void ExpectRefused(const std::string& utf8, std::size_t line, const std::string& message) {
  SCOPED_TRACE(::testing::PrintToString(utf8));
  try {
    TextToBytes(utf8, line);
    ADD_FAILURE() << "not refused";
  } catch (const ETextModel& error) {
    EXPECT_EQ(error.what(), message);
  }
}

TEST(TextModel, RefusesACharacterWithoutAByteNamingLineAndCharacter) {
  ExpectRefused("ciao \u4E2D\u6587", 3, "line 3: character U+4E2D has no Windows-1252 byte");
  ExpectRefused("\U0001F600", 12, "line 12: character U+1F600 has no Windows-1252 byte");
  // C1 controls other than the five undefined bytes have no byte: 0x80 is the euro sign.
  ExpectRefused("\u0080", 1, "line 1: character U+0080 has no Windows-1252 byte");
  ExpectRefused("\u2420", 1, "line 1: character U+2420 has no Windows-1252 byte");
}

TEST(TextModel, RefusesInvalidUtf8NamingTheLine) {
  const char* invalid[] = {
      "ok \xFF",              // never a UTF-8 byte
      "ok \xC3",              // sequence cut short
      "ok \xC3(",             // continuation missing
      "ok \xC0\xAF",          // overlong '/'
      "ok \xE0\x80\xAF",      // overlong '/'
      "ok \xED\xA0\x80",      // a surrogate
      "ok \xF4\x90\x80\x80",  // past U+10FFFF
      "ok \x80",              // a stray continuation byte
  };
  for (const char* text : invalid) ExpectRefused(text, 2, "line 2: invalid UTF-8 at byte 4");
}

TEST(TextModel, CipherTextToDecodeIsNeverRefused) {
  // What has no byte stands as '?', outside the Base64 alphabet like the character itself.
  EXPECT_EQ(TextToBytesForDecoding("QU\u4E2DJD"), "QU?JD");
  EXPECT_EQ(TextToBytesForDecoding("QU\xFFJD\xC3"), "QU?JD?");
  EXPECT_EQ(TextToBytesForDecoding("Q\u20AC\u2400"), std::string("Q\x80\0", 3));
}

TEST(TextModel, AppendingFormsAddToWhatIsThere) {
  std::string text = "x";
  AppendBytesAsText("\xE9\x01", text);
  EXPECT_EQ(text, "x\u00E9\u2401");
  std::string bytes = "y";
  AppendTextAsBytes("\u00E9", bytes, "passphrase");
  EXPECT_EQ(bytes, "y\xE9");
  EXPECT_THROW(AppendTextAsBytes("\u4E2D", bytes, "passphrase"), ETextModel);
}

// The UTF-16 forms that windows use: the same bytes as the UTF-8 forms, a character beyond U+FFFF
// (two code units) counted as one character.
TEST(TextModel, Utf16FormsAgreeWithTheUtf8Forms) {
  std::u16string text = u"x";
  AppendBytesAsUtf16(AllBytes(), text);
  std::string bytes = "y";
  EXPECT_EQ(AppendUtf16AsBytes(std::u16string_view(text).substr(1), bytes), std::nullopt);
  EXPECT_EQ(bytes, "y" + AllBytes());

  const std::u16string refused = u"ab\u00E9\U0001F600c";
  bytes.clear();
  const std::optional<UnencodableCharacter> where = AppendUtf16AsBytes(refused, bytes);
  ASSERT_TRUE(where);
  EXPECT_EQ(where->character, 0x1F600u);
  EXPECT_EQ(where->offset, 3u);
  EXPECT_EQ(where->length, 2u);
  EXPECT_EQ(bytes, "ab\xE9");

  const std::u16string toDecode =
      u"QU\u4E2DJ\U0001F600D" + std::u16string(1, char16_t(0xDC00)) + u"\u20AC\u2400";
  bytes.clear();
  AppendUtf16AsBytesForDecoding(toDecode, bytes);
  EXPECT_EQ(bytes, std::string("QU?J?D?\x80\0", 9));
}

TEST(TextModel, LowerCasesThePassphraseLikeTheWindow) {
  const std::string capitals = TextToBytes(
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u00C6\u00C7"
      "\u00C8\u00C9\u00CA\u00CB\u00CC\u00CD\u00CE\u00CF\u00D0\u00D1\u00D2\u00D3"
      "\u00D4\u00D5\u00D6\u00D8\u00D9\u00DA\u00DB\u00DC\u00DD\u00DE"
      "\u0160\u0152\u017D\u0178",
      1);
  const std::string smalls = TextToBytes(
      "abcdefghijklmnopqrstuvwxyz\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u00E6\u00E7"
      "\u00E8\u00E9\u00EA\u00EB\u00EC\u00ED\u00EE\u00EF\u00F0\u00F1\u00F2\u00F3"
      "\u00F4\u00F5\u00F6\u00F8\u00F9\u00FA\u00FB\u00FC\u00FD\u00FE"
      "\u0161\u0153\u017E\u00FF",
      1);
  EXPECT_EQ(LowerCasePassphrase(capitals), smalls);

  // Every other byte stays: digits, signs, small letters, the sign x (0xD7), sharp s (0xDF).
  std::string others;
  for (int value = 0; value < 256; ++value) {
    if (capitals.find(static_cast<char>(value)) == std::string::npos) {
      others += static_cast<char>(value);
    }
  }
  EXPECT_EQ(others.size(), 256 - capitals.size());
  EXPECT_EQ(LowerCasePassphrase(others), others);
}

}  // namespace
}  // namespace velorna
