// SPDX-License-Identifier: MIT
// Which lines of a text are well-formed cipher text: exactly what the encoder writes, so that the
// decoder reads every character of the line and skips, keeps over or drops nothing. Anything else
// still decodes (the decoder's rules take any text), but the result is a guess, and the window says
// so after the command.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace velorna {

// A line (without its break) is well-formed when it is empty or is groups of four characters of
// the Base64 alphabet, the last group possibly ending in "=" or "==" with the bits the pads cut
// off all zero. So a line is well-formed exactly when encoding its decoded bytes gives it back.
bool IsWellFormedCipherLine(std::u16string_view line);
bool IsWellFormedCipherLine(std::string_view line);

// The lines of a text (split as the commands split it) that are not well-formed.
struct MalformedLines {
  std::size_t count = 0;
  std::vector<std::size_t> first;  // the 1-based numbers of the first few, in order
};

// How many numbers a note names; more would not fit under a text box.
inline constexpr std::size_t kMalformedLinesNamed = 5;

MalformedLines FindMalformedLines(std::u16string_view text,
                                  std::size_t named = kMalformedLinesNamed);

}  // namespace velorna
