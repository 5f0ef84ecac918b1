// SPDX-License-Identifier: MIT
// SHA-1's compression on the processor's SHA instructions, for x86-64 processors that have them
// (CpuHas(CpuFeature::Sha)): every Zen, and Intel since Goldmont and Ice Lake.
#pragma once

#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VELORNA_SHA1_HAVE_SHA_INSTRUCTIONS 1

namespace velorna {

// `count` whole blocks into `state` (a, b, c, d, e), the state kept in registers from block to
// block. Optimised, the block's words and schedule stay in registers too (the function uses no
// stack), so unlike the other paths' schedule arrays there is no scratch memory to wipe.
void CompressWithShaInstructions(std::uint32_t* state, const std::uint8_t* blocks,
                                 std::uint32_t count);

}  // namespace velorna

#endif
