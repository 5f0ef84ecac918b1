// SPDX-License-Identifier: MIT
// The name of the file -o writes before it takes the target's place: in the target's folder, so
// that the rename is atomic; hidden, and named after the target, so that a user who sees one left
// by a crash knows what it was: ".notes.txt.velorna-k3x9q2".
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace velorna::cli {

// How many letters make a temporary name unique.
inline constexpr std::size_t kUniqueLetters = 6;

// `unique` letters that no other run is likely to draw; small letters and digits, since Windows
// names ignore case.
std::string UniqueLetters();
// The same, each letter picked by `draw`, which gives a number from 0 to its argument, evenly: the
// system's random numbers above, a test's chosen ones.
using Draw = std::function<std::size_t(std::size_t last)>;
std::string UniqueLetters(const Draw& draw);

// The temporary name beside `file`, whose folder ends at the last of `separators`, for a folder
// whose names take at most `longestName` bytes: the target's own name is cut to leave room, never
// in the middle of a UTF-8 character.
std::string TemporaryNameBeside(std::string_view file, std::string_view unique,
                                std::string_view separators, std::size_t longestName);

}  // namespace velorna::cli
