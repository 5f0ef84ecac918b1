// SPDX-License-Identifier: MIT
// A text as the commands see it: lines separated by CR LF or LF, each keeping its own break; a
// last empty line is not a line. Lines are read whole, whatever their length.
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
