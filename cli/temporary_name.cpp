// SPDX-License-Identifier: MIT
#include "cli/temporary_name.h"

#include <random>

namespace velorna::cli {

namespace {

// Builds the name of a temporary file from a target's path. One function draws random letters,
// from std::random_device or from a caller's draw; the other joins folder, dot, target name, mark
// and letters, cutting the target name when the result would be too long. They share no state: the
// letters come in as an argument.
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kMark = ".velorna-";

}  // namespace

std::string UniqueLetters() {
  std::random_device random;
  return UniqueLetters([&random](std::size_t last) {
    return std::uniform_int_distribution<std::size_t>(0, last)(random);
  });
}

std::string UniqueLetters(const Draw& draw) {
  std::string letters(kUniqueLetters, ' ');
  // The argument of draw is the highest index, itself included: 36 characters give 35.
  for (char& letter : letters) letter = kLetters[draw(kLetters.size() - 1)];
  return letters;
}

std::string TemporaryNameBeside(std::string_view file, std::string_view unique,
                                std::string_view separators, std::size_t longestName) {
  const std::size_t separator = file.find_last_of(separators);
  const std::size_t start = separator == std::string_view::npos ? 0 : separator + 1;
  std::string name(file.substr(start));
  const std::size_t added = 1 + kMark.size() + unique.size();
  // Unsigned, so a limit below `added` must become 0, not wrap. With 6 letters `added` is 16, and
  // a limit of 255 leaves 239 bytes.
  const std::size_t room = longestName > added ? longestName - added : 0;
  if (name.size() > room) {
    name.resize(room);
    // Not in the middle of a UTF-8 character: its continuation bytes, then its lead byte.
    while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80)
      name.pop_back();
    if (!name.empty() && static_cast<unsigned char>(name.back()) >= 0xC0) name.pop_back();
  }
  std::string temporary(file.substr(0, start));
  return temporary.append(".").append(name).append(kMark).append(unique);
}

}  // namespace velorna::cli
