// SPDX-License-Identifier: MIT
// The line splitter: text from any front end ends a line at LF, CR LF, a lone CR, U+2028 and
// U+2029 (in bytes, their UTF-8 forms); raw bytes at LF and CR LF only. A last empty line is not
// a line, every line keeps its own break, and a stream read in pieces splits where the whole
// text does.
#include "app/line_splitter.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/support/line_list.h"

namespace velorna {

void PrintTo(const Line& line, std::ostream* out) {
  *out << '{' << ::testing::PrintToString(line.text) << ", "
       << ::testing::PrintToString(line.lineBreak) << '}';
}

namespace {

constexpr std::string_view kLs = "\xE2\x80\xA8";  // U+2028 in UTF-8
constexpr std::string_view kPs = "\xE2\x80\xA9";  // U+2029 in UTF-8

struct SplitCase {
  std::string text;
  std::vector<Line> lines;               // the text rule
  std::optional<std::vector<Line>> raw;  // the raw rule, where it differs
};

std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

const SplitCase kCases[] = {
    {"", {}, {}},
    {"\n", {{"", "\n"}}, {}},
    {"\r\n", {{"", "\r\n"}}, {}},
    {"a", {{"a", ""}}, {}},
    {"a\n", {{"a", "\n"}}, {}},
    {"a\n\n", {{"a", "\n"}, {"", "\n"}}, {}},
    {"a\r\n\r\nb", {{"a", "\r\n"}, {"", "\r\n"}, {"b", ""}}, {}},
    {"a\nb\r\nc\n", {{"a", "\n"}, {"b", "\r\n"}, {"c", "\n"}}, {}},
    // Old Mac line ends: each CR alone ends a line as text; raw, it is a byte of the line.
    {"uno\rdue\rtre", {{"uno", "\r"}, {"due", "\r"}, {"tre", ""}}, {{{"uno\rdue\rtre", ""}}}},
    {"a\r", {{"a", "\r"}}, {{{"a\r", ""}}}},
    {"\r\r\n", {{"", "\r"}, {"", "\r\n"}}, {{{"\r", "\r\n"}}}},
    {"\n\r", {{"", "\n"}, {"", "\r"}}, {{{"", "\n"}, {"\r", ""}}}},
    // The separators as UTF-8, kept as they were.
    {Cat({"uno", kLs, "due", kPs, "tre", kLs}),
     {{"uno", std::string(kLs)}, {"due", std::string(kPs)}, {"tre", std::string(kLs)}},
     {{{Cat({"uno", kLs, "due", kPs, "tre", kLs}), ""}}}},
    // Other bytes that start like them are no break.
    {"a\xE2\x80\xAA"
     "b\xE2\x80"
     "c\xE2",
     {{"a\xE2\x80\xAA"
       "b\xE2\x80"
       "c\xE2",
       ""}},
     {}},
};

// Splits text as a stream read in pieces of `piece` bytes would: each piece is appended, and
// lines are taken while one can be told; the end of input then takes the rest.
std::vector<Line> SplitInPieces(std::string_view text, std::size_t piece, LineRule rule) {
  std::vector<Line> lines;
  std::string held;
  for (std::size_t read = 0;;) {
    const std::size_t count = std::min(piece, text.size() - read);
    held.append(text.substr(read, count));
    read += count;
    const bool end = read == text.size();
    std::string_view rest = held;
    while (const std::optional<LineSpan<char>> line = TakeLine(rest, rule, end)) {
      lines.push_back({std::string(line->text), std::string(line->lineBreak)});
    }
    held.erase(0, held.size() - rest.size());
    if (end) return lines;
  }
}

std::u16string Utf16(std::string_view utf8) {
  std::u16string text;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8.substr(i, 2) == "\xE2\x80" && i + 2 < utf8.size() &&
        (utf8[i + 2] == '\xA8' || utf8[i + 2] == '\xA9')) {
      text += static_cast<char16_t>(utf8[i + 2] == '\xA8' ? 0x2028 : 0x2029);
      i += 2;
    } else {
      text += static_cast<char16_t>(static_cast<unsigned char>(utf8[i]));  // Latin-1 for the rest
    }
  }
  return text;
}

TEST(LineSplitter, EachRuleSplitsAtItsBreaksAndKeepsThem) {
  for (const SplitCase& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    const std::vector<Line>& raw = c.raw ? *c.raw : c.lines;
    EXPECT_EQ(SplitLines(c.text), c.lines);
    EXPECT_EQ(SplitLines(c.text, LineRule::Raw), raw);
    EXPECT_EQ(JoinLines(c.lines), c.text);
    for (const std::size_t piece : {1, 2, 3, 5}) {
      EXPECT_EQ(SplitInPieces(c.text, piece, LineRule::Text), c.lines) << "pieces of " << piece;
      EXPECT_EQ(SplitInPieces(c.text, piece, LineRule::Raw), raw) << "pieces of " << piece;
    }

    // A window's UTF-16 text splits where its UTF-8 does.
    const std::u16string utf16 = Utf16(c.text);
    std::u16string_view wide = utf16;
    for (const Line& line : c.lines) {
      const std::optional<LineSpan<char16_t>> taken = TakeLine(wide);
      ASSERT_TRUE(taken);
      EXPECT_EQ(taken->text, Utf16(line.text));
      EXPECT_EQ(taken->lineBreak, Utf16(line.lineBreak));
    }
    EXPECT_TRUE(wide.empty());
  }
}

// Only the end of input may make a last line; before it, a CR or a part of a separator at the
// very end waits for what follows.
TEST(LineSplitter, AStreamWaitsForWhatFollowsAnUndecidedEnd) {
  for (const std::string_view text : {"ab", "ab\r", "ab\xE2", "ab\xE2\x80"}) {
    std::string_view rest = text;
    EXPECT_EQ(TakeLine(rest, LineRule::Text, false), std::nullopt) << text;
    EXPECT_EQ(rest, text);
  }
  std::string_view rest = "ab\rc";
  const std::optional<LineSpan<char>> line = TakeLine(rest, LineRule::Text, false);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->lineBreak, "\r");
  EXPECT_EQ(rest, "c");
}

TEST(LineSplitter, ReadsAVeryLongLineWhole) {
  const std::string longLine(100000, 'x');
  const std::vector<Line> lines = SplitLines(longLine + "\r\nend");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, longLine);
}

TEST(LineSplitter, JoinGivesBackAnyText) {
  std::mt19937 random(4);
  const char16_t alphabet[] = {u'a', u'b', u'\r', u'\n', u'\0', u' ', u'\u2028', u'\u2029'};
  for (int round = 0; round < 500; ++round) {
    std::u16string text(random() % 40, u' ');
    for (char16_t& c : text) c = alphabet[random() % std::size(alphabet)];
    std::u16string joined;
    std::u16string_view rest = text;
    while (const std::optional<LineSpan<char16_t>> line = TakeLine(rest)) {
      EXPECT_EQ(FindLineBreak(line->text), std::nullopt);
      joined += std::u16string(line->text) + std::u16string(line->lineBreak);
    }
    EXPECT_EQ(joined, text);
  }
}

}  // namespace
}  // namespace velorna
