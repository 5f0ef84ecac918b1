// SPDX-License-Identifier: MIT
// The two texts on which the windows are timed, the same for each: one line of 1 MB, and 5 MB of
// lines of 0 to 100 characters. Plain ASCII words, so that a wrapping box has places to break.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace velorna::timing {

inline constexpr std::size_t kMegabyte = std::size_t{1} << 20;

// "line": one line of megabytes MB; "lines": lines up to megabytes MB in all, CR LF after each.
inline std::u16string Workload(std::string_view kind, std::size_t megabytes) {
  const std::size_t size = megabytes * kMegabyte;
  std::u16string text;
  text.reserve(size + 2);
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::uniform_int_distribution<int> lineLength(0, 100);
  if (kind == "line") {
    while (text.size() < size) text += text.size() % 8 == 7 ? u' ' : char16_t(letter(random));
    return text;
  }
  while (text.size() < size) {
    const int length = lineLength(random);
    for (int index = 0; index < length; ++index) {
      text += index % 8 == 7 ? u' ' : char16_t(letter(random));
    }
    text += u"\r\n";
  }
  return text;
}

}  // namespace velorna::timing
