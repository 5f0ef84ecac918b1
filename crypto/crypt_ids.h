// SPDX-License-Identifier: MIT
// Identifiers and names of the algorithms; -1 and the empty name stand for no algorithm.
#pragma once

#include <cstdint>

namespace velorna {

inline constexpr std::int32_t IdNone = -1;
inline constexpr std::int32_t IdSha1 = 2;
inline constexpr std::int32_t IdBlowfish = 5;

inline constexpr const char* AlgorithmNone = "";
inline constexpr const char* AlgorithmSha1 = "SHA1";
inline constexpr const char* AlgorithmBlowfish = "Blowfish";

}  // namespace velorna
