// SPDX-License-Identifier: MIT
#include "app/line_list.h"

namespace velorna {

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lineFeed = text.find('\n', start);
    if (lineFeed == std::string_view::npos) {
      // A last line without a break; a last empty line never reaches here.
      lines.push_back({std::string(text.substr(start)), ""});
      break;
    }
    const bool crlf = lineFeed > start && text[lineFeed - 1] == '\r';
    const std::size_t end = crlf ? lineFeed - 1 : lineFeed;
    lines.push_back({std::string(text.substr(start, end - start)), crlf ? "\r\n" : "\n"});
    start = lineFeed + 1;
  }
  return lines;
}

std::string JoinLines(const std::vector<Line>& lines) {
  std::string text;
  for (const Line& line : lines) {
    text += line.text;
    text += line.lineBreak;
  }
  return text;
}

}  // namespace velorna
