// SPDX-License-Identifier: MIT
// SHA-1's compression on the processor's SHA instructions, for x86-64 processors that have them
// (CpuHas(CpuFeature::Sha)): every Zen, and Intel since Goldmont and Ice Lake.
#pragma once

#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VELORNA_SHA1_HAVE_SHA_INSTRUCTIONS 1

namespace velorna {

// `count` whole blocks into `state` (a, b, c, d, e). The block's words and its schedule live in
// registers only, never in memory of ours, so there is no scratch to wipe.
void CompressWithShaInstructions(std::uint32_t* state, const std::uint8_t* blocks,
                                 std::uint32_t count);

}  // namespace velorna

#endif
