// SPDX-License-Identifier: MIT
// Well-formed cipher text is what the encoder writes: checked against the decoder itself (a line is
// well-formed exactly when encoding its decoded bytes gives it back), over every short line of a
// small alphabet that holds each kind of character the decoder treats apart.
#include "app/cipher_text_check.h"

#include <gtest/gtest.h>

#include <string>

#include "crypto/base64.h"

namespace velorna {
namespace {

std::u16string Wide(std::string_view text) {
  return std::u16string(text.begin(), text.end());
}

bool RoundTrips(std::string_view line) {
  return Base64EncodeText(Base64DecodeText(line)) == line;
}

TEST(CipherTextCheck, NamedLines) {
  struct Case {
    const char* line;
    bool wellFormed;
  };
  const Case cases[] = {
      {"", true},          {"QUJD", true},    {"QUI=", true},   {"QQ==", true},
      {"QUJDRA==", true},  {"+/+/", true},    {"QUJ=", false},  {"QR==", false},
      {"QUI", false},      {"QUJDRA", false}, {"QUJD ", false}, {"QU=D", false},
      {"QQ==QUJD", false}, {"====", false},   {"Q===", false},  {"QUJD QUJD", false},
      {"QU D", false},     {"QUJ-", false},   {"QUJ_", false},  {"\tQUJ", false},
      {"QUJD\r", false},   {"=QUJ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(IsWellFormedCipherLine(std::string_view(c.line)), c.wellFormed);
    EXPECT_EQ(IsWellFormedCipherLine(Wide(c.line)), c.wellFormed);
    EXPECT_EQ(RoundTrips(c.line), c.wellFormed);
  }
}

// Every line of up to 4 characters over characters that stand for each case of the decoder: the
// alphabet's ends and middle, values whose low bits pads cut (Q, R, B, A), the pad, and a character
// outside the alphabet; then two groups, so that a pad or a stranger in the first one shows.
TEST(CipherTextCheck, AgreesWithTheDecoderOnEveryShortLine) {
  std::string line;
  const auto visit = [&](auto&& self, std::string_view symbols, std::size_t length) -> void {
    if (line.size() == length) {
      ASSERT_EQ(IsWellFormedCipherLine(std::string_view(line)), RoundTrips(line)) << line;
      return;
    }
    for (const char symbol : symbols) {
      line.push_back(symbol);
      self(self, symbols, length);
      line.pop_back();
    }
  };
  for (std::size_t length = 0; length <= 5; ++length) visit(visit, "AQRBg/+= ", length);
  visit(visit, "QR= ", 8);
}

// A window's text is UTF-16: a character is in the alphabet by its whole code, never by a byte of
// it (U+0141 ends in 0x41, "A"; U+FF21 is a full-width "A").
TEST(CipherTextCheck, WideCharactersAreNeverInTheAlphabet) {
  EXPECT_TRUE(IsWellFormedCipherLine(u"QUJD"));
  EXPECT_FALSE(IsWellFormedCipherLine(u"QUJ\u0141"));
  EXPECT_FALSE(IsWellFormedCipherLine(u"QUJ\uFF21"));
  EXPECT_FALSE(IsWellFormedCipherLine(u"QU\u013D="));  // U+013D ends in 0x3D, "="
}

TEST(CipherTextCheck, FindsTheMalformedLinesOfAText) {
  struct Case {
    std::u16string text;
    std::size_t count;
    std::vector<std::size_t> first;
  };
  const Case cases[] = {
      {u"", 0, {}},
      {u"QUJD\nQQ==\n\nQUI=\n", 0, {}},    // an empty line is well-formed; a last break ends a line
      {u"QUJD\r\nciao!\r\nQQ==", 1, {2}},  // "ciao" alone is four letters of the alphabet
      {u"ciao!\nQUJD\u2028x\u2029QQ==\n", 2, {1, 3}},  // the separators end lines too
      {u"a\nb\nc\nd\ne\nf\ng\nQUJD", 7, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    const MalformedLines found = FindMalformedLines(c.text);
    EXPECT_EQ(found.count, c.count);
    EXPECT_EQ(found.first, c.first);
  }
  EXPECT_EQ(FindMalformedLines(u"a\nb\nc", 2).first, (std::vector<std::size_t>{1, 2}));
}

}  // namespace
}  // namespace velorna
