// SPDX-License-Identifier: MIT
// The line list: CR LF or LF end a line, a last empty line is not a line, and every line keeps
// its own break so that joining gives the text back byte for byte.
#include "app/line_list.h"

#include <gtest/gtest.h>

#include <random>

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

TEST(LineList, SplitsAtEachBreakAndDropsALastEmptyLine) {
  const SplitCase cases[] = {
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
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(SplitLines(c.text), c.lines);
    EXPECT_EQ(JoinLines(c.lines), c.text);
  }
}

TEST(LineList, ReadsAVeryLongLineWhole) {
  const std::string longLine(100000, 'x');
  const std::vector<Line> lines = SplitLines(longLine + "\r\nend");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, longLine);
}

TEST(LineList, JoinGivesBackAnyText) {
  std::mt19937 random(4);
  const char alphabet[] = {'a', 'b', '\r', '\n', '\0', ' '};
  for (int round = 0; round < 500; ++round) {
    std::string text(random() % 40, ' ');
    for (char& c : text) c = alphabet[random() % sizeof alphabet];
    const std::vector<Line> lines = SplitLines(text);
    EXPECT_EQ(JoinLines(lines), text);
    for (const Line& line : lines) EXPECT_EQ(line.text.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace velorna
