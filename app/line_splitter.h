// SPDX-License-Identifier: MIT
// The one line splitter of the job, for bytes (a stream or file) and for UTF-16 (a window's
// text): a line ends at LF or CR LF, and each line keeps its own break so that the text can be
// written back byte for byte. A last empty line is not a line. A CR alone is no break.
#pragma once

#include <optional>
#include <string_view>

namespace velorna {

template <typename Char>
struct LineSpan {
  std::basic_string_view<Char> text;       // without its break
  std::basic_string_view<Char> lineBreak;  // LF, CR LF, a separator, or empty for a last line
};

// UTF-16 text boxes also end a line at U+2029 (between paragraphs) and U+2028 (Shift+Enter): a
// user sees a new line there, so the commands take one too.
template <typename Char>
constexpr bool IsLineBreak(Char character) {
  if constexpr (sizeof(Char) >= 2) {
    if (character == Char(0x2028) || character == Char(0x2029)) return true;
  }
  return character == Char('\n');
}

// Takes the first line off the front of rest and returns it; nothing once rest is empty. A reader
// that already holds one line with its break (getline) gets the same answer from one call.
template <typename Char>
std::optional<LineSpan<Char>> TakeLine(std::basic_string_view<Char>& rest) {
  if (rest.empty()) return std::nullopt;
  std::size_t end = 0;
  while (end < rest.size() && !IsLineBreak(rest[end])) ++end;
  LineSpan<Char> line{rest.substr(0, end), rest.substr(end, end < rest.size() ? 1 : 0)};
  if (rest.size() > end && rest[end] == Char('\n') && end > 0 && rest[end - 1] == Char('\r')) {
    line = {rest.substr(0, end - 1), rest.substr(end - 1, 2)};
  }
  rest.remove_prefix(line.text.size() + line.lineBreak.size());
  return line;
}

}  // namespace velorna
