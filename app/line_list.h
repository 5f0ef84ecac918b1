// SPDX-License-Identifier: MIT
// A byte text as a list of owned lines, for callers that want the whole list at once (tests and
// fuzzers); the splitting itself is TakeLine's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velorna {

struct Line {
  std::string text;       // without its line break
  std::string lineBreak;  // "\r\n", "\n", or "" for a last line without one
  bool operator==(const Line&) const = default;
};

std::vector<Line> SplitLines(std::string_view text);
std::string JoinLines(const std::vector<Line>& lines);

}  // namespace velorna
