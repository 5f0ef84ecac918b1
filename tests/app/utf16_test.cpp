// SPDX-License-Identifier: MIT
#include "app/utf16.h"

#include <gtest/gtest.h>

#include "crypto/secret_memory.h"

namespace velorna {
namespace {

TEST(Utf16Converter, WellFormedTextBothWays) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {std::string("ciao\r\n\0x", 8), std::u16string(u"ciao\r\n\0x", 8)},
      {"\xC2\x80 \xDF\xBF", u"\u0080 \u07FF"},          // two bytes, both ends
      {"\xE0\xA0\x80 \xEF\xBF\xBF", u"\u0800 \uFFFF"},  // three bytes
      {"\xED\x9F\xBF\xEE\x80\x80", u"\uD7FF\uE000"},    // around the surrogates
      {"citt\xC3\xA0 \xE2\x82\xAC", u"citt\u00E0 \u20AC"},
      {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", u"\U00010000\U0010FFFF"},  // pairs
  };
  for (const auto& [utf8, utf16] : cases) {
    EXPECT_EQ(Utf8ToUtf16(utf8), utf16) << utf8;
    EXPECT_EQ(Utf16ToUtf8(utf16), utf8) << utf8;
  }
}

TEST(Utf16Converter, EveryCharacterRoundTrips) {
  std::string utf8;
  std::u16string utf16;
  for (char32_t character = 0; character <= 0x10FFFF; ++character) {
    if (character >= 0xD800 && character <= 0xDFFF) continue;
    utf8.clear();
    utf16.clear();
    AppendCharacterAsUtf8(character, utf8);
    AppendCharacterAsUtf16(character, utf16);
    const DecodedCharacter fromUtf8 = DecodeUtf8At(utf8, 0);
    const DecodedCharacter fromUtf16 = DecodeUtf16At(std::u16string_view(utf16), 0);
    ASSERT_EQ(fromUtf8.character, character);
    ASSERT_EQ(fromUtf8.length, utf8.size());
    ASSERT_EQ(fromUtf16.character, character);
    ASSERT_EQ(fromUtf16.length, utf16.size());
  }
}

// One U+FFFD for each maximal invalid part, as Windows converts: nothing is dropped, and a good
// character after a bad part survives.
TEST(Utf16Converter, InvalidUtf8BecomesReplacementCharacters) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"a\x80z", u"a\uFFFDz"},                            // a lone continuation byte
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong '/': C0 is never a lead
      {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},            // overlong three bytes
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a surrogate in UTF-8
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xF5\xFF", u"\uFFFD\uFFFD"},
      {"\xE2\x82", u"\uFFFD"},  // cut at the end: one part
      {"\xE2\x82"
       "A",
       u"\uFFFD"
       "A"},                                      // cut by an ASCII byte, which stays
      {"\xF0\x9F\x98\xC3\xA9", u"\uFFFD\u00E9"},  // cut by the next character
  };
  for (const auto& [utf8, utf16] : cases) EXPECT_EQ(Utf8ToUtf16(utf8), utf16) << utf8;
}

TEST(Utf16Converter, LoneSurrogatesBecomeReplacementCharacters) {
  const struct {
    std::u16string utf16;
    std::string utf8;
  } cases[] = {
      {std::u16string{u'a', 0xD800}, "a\xEF\xBF\xBD"},  // high half at the end
      {std::u16string{0xDC00, u'b'},
       "\xEF\xBF\xBD"
       "b"},  // low half alone
      {std::u16string{0xD83D, u'c'},
       "\xEF\xBF\xBD"
       "c"},                                                         // high half, no low one
      {std::u16string{0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // halves reversed
  };
  for (const auto& [utf16, utf8] : cases) EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
}

TEST(Utf16Converter, AppendsIntoSecretAndWideStrings) {
  SecretU16String secret(u"x");
  AppendUtf8AsUtf16("\xC3\xA9\xF0\x9F\x98\x80", secret);
  EXPECT_EQ(std::u16string_view(secret), u"x\u00E9\U0001F600");
  SecretString back;
  AppendUtf16AsUtf8(std::u16string_view(secret), back);
  EXPECT_EQ(std::string_view(back), "x\xC3\xA9\xF0\x9F\x98\x80");
}

// A writer converting in pieces keeps a cut character for the next piece, and nothing else.
TEST(Utf16Converter, IncompleteTailOfAPiece) {
  const struct {
    std::string utf8;
    std::size_t tail;
  } cases[] = {
      {"", 0},
      {"abc", 0},
      {"citt\xC3", 1},
      {"citt\xC3\xA0", 0},
      {"\xE2\x82", 2},
      {"\xF0\x9F\x98", 3},
      {"\xF0\x9F\x98\x80", 0},
      {"\xEF\xBF\xBD", 0},  // U+FFFD itself is whole
      {"\xE0\x80", 0},      // invalid already: nothing can complete it
      {"\x80\x80\x80", 0},
      {"\xF5", 0},
  };
  for (const auto& [utf8, tail] : cases) EXPECT_EQ(IncompleteUtf8Tail(utf8), tail) << utf8;
}

}  // namespace
}  // namespace velorna
