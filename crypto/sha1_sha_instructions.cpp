// SPDX-License-Identifier: MIT
#include "crypto/sha1_sha_instructions.h"

#ifdef VELORNA_SHA1_HAVE_SHA_INSTRUCTIONS

#include <immintrin.h>

#include <utility>

namespace velorna {

namespace {

#define VELORNA_SHA __attribute__((target("sha,ssse3")))

// The instructions hold four words to a register, the first word in the highest lane: the state
// as a, b, c, d from high to low, e alone in the highest lane of its own register, and the block
// four words at a time, words 4g to 4g+3 for the four steps of group g (sha1rnds4 does four).
struct Registers {
  __m128i abcd;
  __m128i e[2];  // the e of the group that runs, and the a from which the next group's e follows
  __m128i w[4];  // the words of groups g to g+3, each in slot g % 4 until its group has run
};

// The 16 bytes of four big-endian words, turned into four words with the first one highest.
VELORNA_SHA inline __m128i LoadWords(const std::uint8_t* bytes) {
  const __m128i reversed = _mm_set_epi64x(0x0001020304050607, 0x08090A0B0C0D0E0F);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), reversed);
}

// Group g: steps 4g to 4g+3, and the schedule of later groups as far as group g's words allow.
template <int g>
VELORNA_SHA inline void RunGroup(Registers& r, const std::uint8_t* block) {
  __m128i& w = r.w[g % 4];
  if constexpr (g < 4) w = LoadWords(block + 16 * g);
  // e plus the group's first word; from the second group on, e is the a of four steps before,
  // rotated.
  __m128i& e = r.e[g % 2];
  if constexpr (g == 0) {
    e = _mm_add_epi32(e, w);
  } else {
    e = _mm_sha1nexte_epu32(e, w);
  }
  r.e[(g + 1) % 2] = r.abcd;
  r.abcd = _mm_sha1rnds4_epu32(r.abcd, e, g / 5);  // the step function and constant of g / 5
  // Group h's words: words h-4 and h-3 combined (sha1msg1), xored with h-2, finished with h-1
  // (sha1msg2), for h from 4 to 19. Each part is done once its group's words are ready.
  if constexpr (g >= 1 && g <= 16) r.w[(g + 3) % 4] = _mm_sha1msg1_epu32(r.w[(g + 3) % 4], w);
  if constexpr (g >= 2 && g <= 17) r.w[(g + 2) % 4] = _mm_xor_si128(r.w[(g + 2) % 4], w);
  if constexpr (g >= 3 && g <= 18) r.w[(g + 1) % 4] = _mm_sha1msg2_epu32(r.w[(g + 1) % 4], w);
}

template <int... g>
VELORNA_SHA inline void RunGroups(Registers& r, const std::uint8_t* block,
                                  std::integer_sequence<int, g...>) {
  (RunGroup<g>(r, block), ...);
}

}  // namespace

VELORNA_SHA void CompressWithShaInstructions(std::uint32_t* state, const std::uint8_t* blocks,
                                             std::uint32_t count) {
  Registers r;
  r.abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
  r.e[0] = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
  for (; count > 0; --count, blocks += 64) {
    const __m128i abcdBefore = r.abcd, eBefore = r.e[0];
    RunGroups(r, blocks, std::make_integer_sequence<int, 20>());
    // The last group ran with e[1], so e[0] holds the a from which the new e follows.
    r.e[0] = _mm_sha1nexte_epu32(r.e[0], eBefore);
    r.abcd = _mm_add_epi32(r.abcd, abcdBefore);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(r.abcd, 0x1B));
  state[4] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(r.e[0], 12)));
}

#undef VELORNA_SHA

}  // namespace velorna

#endif
