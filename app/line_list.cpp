// SPDX-License-Identifier: MIT
#include "app/line_list.h"

#include "app/line_splitter.h"

namespace velorna {

// Copies the spans TakeLine cuts off the front of its view into owned strings: "a\r\nb" gives "a"
// with "\r\n", then "b" with an empty break.
std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  while (const std::optional<LineSpan<char>> line = TakeLine(text)) {
    lines.push_back({std::string(line->text), std::string(line->lineBreak)});
  }
  return lines;
}

// Adds no break of its own, so joining what SplitLines returned restores the text exactly.
std::string JoinLines(const std::vector<Line>& lines) {
  std::string text;
  for (const Line& line : lines) {
    text += line.text;
    text += line.lineBreak;
  }
  return text;
}

}  // namespace velorna
