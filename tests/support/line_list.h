// SPDX-License-Identifier: MIT
// A byte text as a list of owned lines, split by the product's TakeLine, for the tests and fuzzers
// that compare whole lists of lines and breaks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/line_splitter.h"

namespace velorna {

struct Line {
  std::string text;       // without its line break
  std::string lineBreak;  // as it was, or "" for a last line without one
  bool operator==(const Line&) const = default;
};

inline std::vector<Line> SplitLines(std::string_view text, LineRule rule = LineRule::Text) {
  std::vector<Line> lines;
  while (const std::optional<LineSpan<char>> line = TakeLine(text, rule)) {
    lines.push_back({std::string(line->text), std::string(line->lineBreak)});
  }
  return lines;
}

inline std::string JoinLines(const std::vector<Line>& lines) {
  std::string text;
  for (const Line& line : lines) text += line.text + line.lineBreak;
  return text;
}

}  // namespace velorna
