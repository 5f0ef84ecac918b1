// SPDX-License-Identifier: MIT
// The line splitter: CR LF or LF end a line (and in UTF-16 text the line and paragraph
// separators), a last empty line is not a line, and every line keeps its own break so that
// joining gives the text back unit for unit.
#include "app/line_splitter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/line_list.h"

namespace velorna {

void PrintTo(const Line& line, std::ostream* out) {
  *out << '{' << ::testing::PrintToString(line.text) << ", "
       << ::testing::PrintToString(line.lineBreak) << '}';
}

namespace {

struct SplitCase {
  std::string text;
  std::vector<Line> lines;
};

const SplitCase kCases[] = {
    {"", {}},
    {"\n", {{"", "\n"}}},
    {"\r\n", {{"", "\r\n"}}},
    {"a", {{"a", ""}}},
    {"a\n", {{"a", "\n"}}},
    {"a\n\n", {{"a", "\n"}, {"", "\n"}}},
    {"a\r\n\r\nb", {{"a", "\r\n"}, {"", "\r\n"}, {"b", ""}}},
    {"a\nb\r\nc\n", {{"a", "\n"}, {"b", "\r\n"}, {"c", "\n"}}},
    // A CR alone is no break: it stays in its line.
    {"a\rb\r", {{"a\rb\r", ""}}},
    {"\r\r\n", {{"\r", "\r\n"}}},
};

std::u16string Widened(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

// The splitter's lines over any character type, owned.
template <typename Char>
std::vector<std::pair<std::basic_string<Char>, std::basic_string<Char>>> Split(
    std::basic_string_view<Char> text) {
  std::vector<std::pair<std::basic_string<Char>, std::basic_string<Char>>> lines;
  while (const auto line = TakeLine(text)) lines.emplace_back(line->text, line->lineBreak);
  return lines;
}

TEST(LineSplitter, SplitsBytesAndUtf16AlikeAtEachBreakAndDropsALastEmptyLine) {
  for (const SplitCase& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(SplitLines(c.text), c.lines);
    EXPECT_EQ(JoinLines(c.lines), c.text);

    const std::u16string wide = Widened(c.text);
    const auto wideLines = Split<char16_t>(wide);
    ASSERT_EQ(wideLines.size(), c.lines.size());
    for (std::size_t i = 0; i < wideLines.size(); ++i) {
      EXPECT_EQ(wideLines[i].first, Widened(c.lines[i].text));
      EXPECT_EQ(wideLines[i].second, Widened(c.lines[i].lineBreak));
    }
  }
}

// A text box's own separators end a UTF-16 line, each kept as it is; as bytes they are just
// characters of a line.
TEST(LineSplitter, Utf16SeparatorsEndALine) {
  const std::u16string text = u"uno\u2028due\u2029tre\r\n\u2028";
  const std::vector<std::pair<std::u16string, std::u16string>> expected = {
      {u"uno", u"\u2028"}, {u"due", u"\u2029"}, {u"tre", u"\r\n"}, {u"", u"\u2028"}};
  EXPECT_EQ(Split<char16_t>(text), expected);
  EXPECT_EQ(SplitLines("uno\xE2\x80\xA8"
                       "due")
                .size(),
            1u);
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
    for (const auto& [line, lineBreak] : Split<char16_t>(text)) {
      EXPECT_EQ(std::count_if(line.begin(), line.end(), IsLineBreak<char16_t>), 0);
      joined += line + lineBreak;
    }
    EXPECT_EQ(joined, text);

    std::string bytes(text.size(), ' ');
    for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<char>(text[i] & 0x7F);
    EXPECT_EQ(JoinLines(SplitLines(bytes)), bytes);
  }
}

}  // namespace
}  // namespace velorna
