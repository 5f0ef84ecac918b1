// SPDX-License-Identifier: MIT
#include "crypto/sha1.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VELORNA_SHA1_HAVE_AVX2 1
#endif

#include "crypto/byte_order.h"
#include "crypto/cpu_features.h"
#include "crypto/secure_wipe.h"
#include "crypto/sha1_sha_instructions.h"

namespace velorna {

namespace {

constexpr std::uint32_t kInitialState[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476,
                                            0xC3D2E1F0};
constexpr std::uint32_t kK0 = 0x5A827999;  // steps 0-19
constexpr std::uint32_t kK1 = 0x6ED9EBA1;  // steps 20-39
constexpr std::uint32_t kK2 = 0x8F1BBCDC;  // steps 40-59
constexpr std::uint32_t kK3 = 0xCA62C1D6;  // steps 60-79

constexpr std::uint32_t Rol(std::uint32_t x, int n) {
  return (x << n) | (x >> (32 - n));
}
// Each function takes b, the newest word it reads, through as few operations as it can; the part
// that needs only the older c and d is done while b is still being computed.
constexpr std::uint32_t Choice(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return d ^ (b & (c ^ d));
}
constexpr std::uint32_t Parity(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return b ^ (c ^ d);
}
// Where c and d agree the majority is their common bit, elsewhere it is b's; the two parts have
// no bit in common, so they add.
constexpr std::uint32_t Majority(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return (b & (c ^ d)) + (c & d);
}

constexpr std::uint32_t RoundConstant(int t) {
  return t < 20 ? kK0 : t < 40 ? kK1 : t < 60 ? kK2 : kK3;
}

// The schedule of one block, in a loop of its own before the steps, written out in full so that
// the words are computed side by side with no loop counter and no test; each word then takes its
// step's constant. From word 32 on, the same words follow from words at least 6 back (the
// recurrence applied to itself), which leaves more of them independent of one another.
void ExpandSchedule(const std::uint8_t* block, std::uint32_t* wk) {
#pragma GCC unroll 16
  for (int t = 0; t < 16; ++t) wk[t] = LoadBigEndian(block + 4 * t);
#pragma GCC unroll 16
  for (int t = 16; t < 32; ++t) wk[t] = Rol(wk[t - 3] ^ wk[t - 8] ^ wk[t - 14] ^ wk[t - 16], 1);
#pragma GCC unroll 48
  for (int t = 32; t < 80; ++t) wk[t] = Rol(wk[t - 6] ^ wk[t - 16] ^ wk[t - 28] ^ wk[t - 32], 2);
#pragma GCC unroll 80
  for (int t = 0; t < 80; ++t) wk[t] += RoundConstant(t);
}

#if defined(__SSE2__)
// Four words side by side, in SSE2 (part of every x86-64).
inline __m128i RolLanes(__m128i x, int n) {
  return _mm_or_si128(_mm_slli_epi32(x, n), _mm_srli_epi32(x, 32 - n));
}

inline __m128i LoadBigEndianLanes(const std::uint8_t* p) {
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  x = _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));  // bytes within 16-bit halves
  x = _mm_shufflelo_epi16(x, 0xB1);                              // and the halves
  return _mm_shufflehi_epi16(x, 0xB1);
}

// The schedules of four blocks side by side: lane j of every vector belongs to block j, so one
// vector operation serves four blocks and the recurrence needs no shuffling. raw[t] holds word t
// of the four blocks, wk[4t + j] word t of block j with its step's constant.
inline void StoreFourWords(int t, __m128i x, __m128i* raw, std::uint32_t* wk) {
  raw[t] = x;
  const __m128i k = _mm_set1_epi32(static_cast<int>(RoundConstant(t)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(wk + 4 * t), _mm_add_epi32(x, k));
}

void ExpandFourSchedules(const std::uint8_t* blocks, __m128i* raw, std::uint32_t* wk) {
  // Words 4q to 4q+3 of the four blocks, turned from one vector per block to one per word.
  for (int q = 0; q < 4; ++q) {
    const std::uint8_t* words = blocks + 16 * q;
    const __m128i b0 = LoadBigEndianLanes(words);
    const __m128i b1 = LoadBigEndianLanes(words + TSha1::kBlockBytes);
    const __m128i b2 = LoadBigEndianLanes(words + 2 * TSha1::kBlockBytes);
    const __m128i b3 = LoadBigEndianLanes(words + 3 * TSha1::kBlockBytes);
    const __m128i low01 = _mm_unpacklo_epi32(b0, b1), low23 = _mm_unpacklo_epi32(b2, b3);
    const __m128i high01 = _mm_unpackhi_epi32(b0, b1), high23 = _mm_unpackhi_epi32(b2, b3);
    StoreFourWords(4 * q, _mm_unpacklo_epi64(low01, low23), raw, wk);
    StoreFourWords(4 * q + 1, _mm_unpackhi_epi64(low01, low23), raw, wk);
    StoreFourWords(4 * q + 2, _mm_unpacklo_epi64(high01, high23), raw, wk);
    StoreFourWords(4 * q + 3, _mm_unpackhi_epi64(high01, high23), raw, wk);
  }
#pragma GCC unroll 64
  for (int t = 16; t < 80; ++t) {
    const __m128i x = _mm_xor_si128(_mm_xor_si128(raw[t - 3], raw[t - 8]),
                                    _mm_xor_si128(raw[t - 14], raw[t - 16]));
    StoreFourWords(t, RolLanes(x, 1), raw, wk);
  }
}
#endif

#ifdef VELORNA_SHA1_HAVE_AVX2
// Eight blocks side by side in AVX2 registers, for processors that have them; as above, lane j
// belongs to block j. raw[t] holds word t of the eight blocks, wk[8t + j] word t of block j with
// its step's constant.
#define VELORNA_AVX2 __attribute__((target("avx2")))

VELORNA_AVX2 inline __m256i RolLanes(__m256i x, int n) {
  return _mm256_or_si256(_mm256_slli_epi32(x, n), _mm256_srli_epi32(x, 32 - n));
}

VELORNA_AVX2 inline void StoreEightWords(int t, __m256i x, __m256i* raw, std::uint32_t* wk) {
  raw[t] = x;
  const __m256i k = _mm256_set1_epi32(static_cast<int>(RoundConstant(t)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(wk + 8 * t), _mm256_add_epi32(x, k));
}

VELORNA_AVX2 void ExpandEightSchedules(const std::uint8_t* blocks, __m256i* raw,
                                       std::uint32_t* wk) {
  const __m256i bigEndian = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12,
                                             3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
  // Words 8q to 8q+7 of the eight blocks, turned from one vector per block to one per word.
  for (int q = 0; q < 2; ++q) {
    __m256i b[8];
    for (int j = 0; j < 8; ++j) {
      const auto* p = reinterpret_cast<const __m256i*>(blocks + TSha1::kBlockBytes * j + 32 * q);
      b[j] = _mm256_shuffle_epi8(_mm256_loadu_si256(p), bigEndian);
    }
    __m256i pairs[8], quads[8];  // 2 and 4 blocks interleaved, within each 128-bit half
    for (int j = 0; j < 4; ++j) {
      pairs[2 * j] = _mm256_unpacklo_epi32(b[2 * j], b[2 * j + 1]);
      pairs[2 * j + 1] = _mm256_unpackhi_epi32(b[2 * j], b[2 * j + 1]);
    }
    for (int h = 0; h < 2; ++h) {
      for (int j = 0; j < 2; ++j) {
        quads[4 * h + 2 * j] = _mm256_unpacklo_epi64(pairs[4 * h + j], pairs[4 * h + j + 2]);
        quads[4 * h + 2 * j + 1] = _mm256_unpackhi_epi64(pairs[4 * h + j], pairs[4 * h + j + 2]);
      }
    }
    for (int i = 0; i < 4; ++i) {
      StoreEightWords(8 * q + i, _mm256_permute2x128_si256(quads[i], quads[i + 4], 0x20), raw, wk);
      StoreEightWords(8 * q + i + 4, _mm256_permute2x128_si256(quads[i], quads[i + 4], 0x31), raw,
                      wk);
    }
  }
#pragma GCC unroll 64
  for (int t = 16; t < 80; ++t) {
    const __m256i x = _mm256_xor_si256(_mm256_xor_si256(raw[t - 3], raw[t - 8]),
                                       _mm256_xor_si256(raw[t - 14], raw[t - 16]));
    StoreEightWords(t, RolLanes(x, 1), raw, wk);
  }
}

#undef VELORNA_AVX2
#endif

// One step: the five words change roles from step to step instead of being moved. Only
// Rol(a, 5) waits on the step just before; everything else in the sum is ready earlier.
#define VELORNA_SHA1_STEP(f, a, b, c, d, e, t)   \
  e += wk[(t)*kStride] + f(b, c, d) + Rol(a, 5); \
  b = Rol(b, 30)

// The 80 steps of one block over its schedule, whose words (constants added) lie kStride apart.
template <int kStride>
void RunSteps(std::uint32_t* state, const std::uint32_t* wk) {
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];

  // Steps 0-19: choice.
  VELORNA_SHA1_STEP(Choice, a, b, c, d, e, 0);
  VELORNA_SHA1_STEP(Choice, e, a, b, c, d, 1);
  VELORNA_SHA1_STEP(Choice, d, e, a, b, c, 2);
  VELORNA_SHA1_STEP(Choice, c, d, e, a, b, 3);
  VELORNA_SHA1_STEP(Choice, b, c, d, e, a, 4);
  VELORNA_SHA1_STEP(Choice, a, b, c, d, e, 5);
  VELORNA_SHA1_STEP(Choice, e, a, b, c, d, 6);
  VELORNA_SHA1_STEP(Choice, d, e, a, b, c, 7);
  VELORNA_SHA1_STEP(Choice, c, d, e, a, b, 8);
  VELORNA_SHA1_STEP(Choice, b, c, d, e, a, 9);
  VELORNA_SHA1_STEP(Choice, a, b, c, d, e, 10);
  VELORNA_SHA1_STEP(Choice, e, a, b, c, d, 11);
  VELORNA_SHA1_STEP(Choice, d, e, a, b, c, 12);
  VELORNA_SHA1_STEP(Choice, c, d, e, a, b, 13);
  VELORNA_SHA1_STEP(Choice, b, c, d, e, a, 14);
  VELORNA_SHA1_STEP(Choice, a, b, c, d, e, 15);
  VELORNA_SHA1_STEP(Choice, e, a, b, c, d, 16);
  VELORNA_SHA1_STEP(Choice, d, e, a, b, c, 17);
  VELORNA_SHA1_STEP(Choice, c, d, e, a, b, 18);
  VELORNA_SHA1_STEP(Choice, b, c, d, e, a, 19);
  // Steps 20-39: parity.
  VELORNA_SHA1_STEP(Parity, a, b, c, d, e, 20);
  VELORNA_SHA1_STEP(Parity, e, a, b, c, d, 21);
  VELORNA_SHA1_STEP(Parity, d, e, a, b, c, 22);
  VELORNA_SHA1_STEP(Parity, c, d, e, a, b, 23);
  VELORNA_SHA1_STEP(Parity, b, c, d, e, a, 24);
  VELORNA_SHA1_STEP(Parity, a, b, c, d, e, 25);
  VELORNA_SHA1_STEP(Parity, e, a, b, c, d, 26);
  VELORNA_SHA1_STEP(Parity, d, e, a, b, c, 27);
  VELORNA_SHA1_STEP(Parity, c, d, e, a, b, 28);
  VELORNA_SHA1_STEP(Parity, b, c, d, e, a, 29);
  VELORNA_SHA1_STEP(Parity, a, b, c, d, e, 30);
  VELORNA_SHA1_STEP(Parity, e, a, b, c, d, 31);
  VELORNA_SHA1_STEP(Parity, d, e, a, b, c, 32);
  VELORNA_SHA1_STEP(Parity, c, d, e, a, b, 33);
  VELORNA_SHA1_STEP(Parity, b, c, d, e, a, 34);
  VELORNA_SHA1_STEP(Parity, a, b, c, d, e, 35);
  VELORNA_SHA1_STEP(Parity, e, a, b, c, d, 36);
  VELORNA_SHA1_STEP(Parity, d, e, a, b, c, 37);
  VELORNA_SHA1_STEP(Parity, c, d, e, a, b, 38);
  VELORNA_SHA1_STEP(Parity, b, c, d, e, a, 39);
  // Steps 40-59: majority.
  VELORNA_SHA1_STEP(Majority, a, b, c, d, e, 40);
  VELORNA_SHA1_STEP(Majority, e, a, b, c, d, 41);
  VELORNA_SHA1_STEP(Majority, d, e, a, b, c, 42);
  VELORNA_SHA1_STEP(Majority, c, d, e, a, b, 43);
  VELORNA_SHA1_STEP(Majority, b, c, d, e, a, 44);
  VELORNA_SHA1_STEP(Majority, a, b, c, d, e, 45);
  VELORNA_SHA1_STEP(Majority, e, a, b, c, d, 46);
  VELORNA_SHA1_STEP(Majority, d, e, a, b, c, 47);
  VELORNA_SHA1_STEP(Majority, c, d, e, a, b, 48);
  VELORNA_SHA1_STEP(Majority, b, c, d, e, a, 49);
  VELORNA_SHA1_STEP(Majority, a, b, c, d, e, 50);
  VELORNA_SHA1_STEP(Majority, e, a, b, c, d, 51);
  VELORNA_SHA1_STEP(Majority, d, e, a, b, c, 52);
  VELORNA_SHA1_STEP(Majority, c, d, e, a, b, 53);
  VELORNA_SHA1_STEP(Majority, b, c, d, e, a, 54);
  VELORNA_SHA1_STEP(Majority, a, b, c, d, e, 55);
  VELORNA_SHA1_STEP(Majority, e, a, b, c, d, 56);
  VELORNA_SHA1_STEP(Majority, d, e, a, b, c, 57);
  VELORNA_SHA1_STEP(Majority, c, d, e, a, b, 58);
  VELORNA_SHA1_STEP(Majority, b, c, d, e, a, 59);
  // Steps 60-79: parity.
  VELORNA_SHA1_STEP(Parity, a, b, c, d, e, 60);
  VELORNA_SHA1_STEP(Parity, e, a, b, c, d, 61);
  VELORNA_SHA1_STEP(Parity, d, e, a, b, c, 62);
  VELORNA_SHA1_STEP(Parity, c, d, e, a, b, 63);
  VELORNA_SHA1_STEP(Parity, b, c, d, e, a, 64);
  VELORNA_SHA1_STEP(Parity, a, b, c, d, e, 65);
  VELORNA_SHA1_STEP(Parity, e, a, b, c, d, 66);
  VELORNA_SHA1_STEP(Parity, d, e, a, b, c, 67);
  VELORNA_SHA1_STEP(Parity, c, d, e, a, b, 68);
  VELORNA_SHA1_STEP(Parity, b, c, d, e, a, 69);
  VELORNA_SHA1_STEP(Parity, a, b, c, d, e, 70);
  VELORNA_SHA1_STEP(Parity, e, a, b, c, d, 71);
  VELORNA_SHA1_STEP(Parity, d, e, a, b, c, 72);
  VELORNA_SHA1_STEP(Parity, c, d, e, a, b, 73);
  VELORNA_SHA1_STEP(Parity, b, c, d, e, a, 74);
  VELORNA_SHA1_STEP(Parity, a, b, c, d, e, 75);
  VELORNA_SHA1_STEP(Parity, e, a, b, c, d, 76);
  VELORNA_SHA1_STEP(Parity, d, e, a, b, c, 77);
  VELORNA_SHA1_STEP(Parity, c, d, e, a, b, 78);
  VELORNA_SHA1_STEP(Parity, b, c, d, e, a, 79);

  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

#undef VELORNA_SHA1_STEP

// Blocks kLanes at a time: their schedules are expanded together, then each block's steps run.
// Returns the number of blocks left over, with blocks moved past the ones done.
template <int kLanes, class Vector>
std::uint32_t CompressSideBySide(std::uint32_t* state, const std::uint8_t*& blocks,
                                 std::uint32_t count,
                                 void (*expand)(const std::uint8_t*, Vector*, std::uint32_t*)) {
  Vector raw[80];
  std::uint32_t wk[80 * kLanes];
  for (; count >= kLanes; count -= kLanes, blocks += kLanes * TSha1::kBlockBytes) {
    expand(blocks, raw, wk);
    for (int j = 0; j < kLanes; ++j) RunSteps<kLanes>(state, wk + j);
  }
  SecureFill(raw, 0, sizeof raw);
  SecureFill(wk, 0, sizeof wk);
  return count;
}

}  // namespace

TSha1::TSha1(TComponent* owner) : THash(owner) {}

TSha1::~TSha1() {
  if (IsInitialized_) Wipe();
}

void TSha1::Initialize() {
  Wipe();
  std::memcpy(HashState_, kInitialState, sizeof HashState_);
  IsInitialized_ = true;
}

void TSha1::AddData(const std::uint8_t* buffer, std::uint32_t length) {
  if (!IsInitialized_) throw EHash(kMsgHashNotInitialized);
  const std::uint32_t lowBits = length << 3;
  BitCountHigh_ += length >> 29;
  BitCountLow_ += lowBits;
  if (BitCountLow_ < lowBits) ++BitCountHigh_;
  if (BlockFill_ > 0) {
    const std::uint32_t room = kBlockBytes - BlockFill_;
    if (room > length) {
      std::memcpy(PendingBlock_ + BlockFill_, buffer, length);
      BlockFill_ += length;
      return;
    }
    std::memcpy(PendingBlock_ + BlockFill_, buffer, room);
    buffer += room;
    length -= room;
    CompressPendingBlock();
  }
  // Whole blocks straight from the caller's buffer: no copy through the pending block.
  const std::uint32_t wholeBlocks = length / kBlockBytes;
  if (wholeBlocks > 0) CompressBlocks(buffer, wholeBlocks);
  buffer += wholeBlocks * kBlockBytes;
  length -= wholeBlocks * kBlockBytes;
  if (length > 0) std::memcpy(PendingBlock_, buffer, length);
  BlockFill_ = length;
}

void TSha1::Finish(std::uint8_t* digest) {
  if (!IsInitialized_) throw EHash(kMsgHashNotInitialized);
  PendingBlock_[BlockFill_] = 0x80;
  if (BlockFill_ >= 56) CompressPendingBlock();
  StoreBigEndian(PendingBlock_ + 56, BitCountHigh_);
  StoreBigEndian(PendingBlock_ + 60, BitCountLow_);
  CompressPendingBlock();
  for (int i = 0; i < 5; ++i) StoreBigEndian(digest + 4 * i, HashState_[i]);
  Wipe();
}

void TSha1::Wipe() {
  BitCountHigh_ = 0;
  BitCountLow_ = 0;
  BlockFill_ = 0;
  SecureFill(PendingBlock_, 0, sizeof PendingBlock_);
  SecureFill(HashState_, 0, sizeof HashState_);
  IsInitialized_ = false;
}

void TSha1::CompressPendingBlock() {
  CompressBlocks(PendingBlock_, 1);
  BlockFill_ = 0;
  SecureFill(PendingBlock_, 0, sizeof PendingBlock_);
}

void TSha1::CompressBlocks(const std::uint8_t* blocks, std::uint32_t count) {
#ifdef VELORNA_SHA1_HAVE_SHA_INSTRUCTIONS
  if (CpuHas(CpuFeature::Sha)) {
    CompressWithShaInstructions(HashState_, blocks, count);
    return;
  }
#endif
#ifdef VELORNA_SHA1_HAVE_AVX2
  if (count >= 8 && CpuHas(CpuFeature::Avx2)) {
    count = CompressSideBySide<8>(HashState_, blocks, count, ExpandEightSchedules);
  }
#endif
#if defined(__SSE2__)
  if (count >= 4 && CpuHas(CpuFeature::Sse2)) {
    count = CompressSideBySide<4>(HashState_, blocks, count, ExpandFourSchedules);
  }
#endif
  std::uint32_t wk[80];
  for (; count > 0; --count, blocks += kBlockBytes) {
    ExpandSchedule(blocks, wk);
    RunSteps<1>(HashState_, wk);
  }
  SecureFill(wk, 0, sizeof wk);
}

bool TSha1::RunSelfTest() {
  static constexpr std::uint8_t kAbcDigest[kDigestBytes] = {
      0xA9, 0x99, 0x3E, 0x36, 0x47, 0x06, 0x81, 0x6A, 0xBA, 0x3E,
      0x25, 0x71, 0x78, 0x50, 0xC2, 0x6C, 0x9C, 0xD0, 0xD8, 0x9D};
  static constexpr std::uint8_t kLongDigest[kDigestBytes] = {
      0x84, 0x98, 0x3E, 0x44, 0x1C, 0x3B, 0xD2, 0x6E, 0xBA, 0xAE,
      0x4A, 0xA1, 0xF9, 0x51, 0x29, 0xE5, 0xE5, 0x46, 0x70, 0xF1};
  TSha1 hash(nullptr);
  std::uint8_t digest[kDigestBytes];

  hash.Initialize();
  hash.AddText("abc");
  hash.Finish(digest);
  const bool abcPassed = std::memcmp(digest, kAbcDigest, kDigestBytes) == 0;

  hash.Initialize();
  hash.AddText("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq");
  hash.Finish(digest);
  const bool longPassed = std::memcmp(digest, kLongDigest, kDigestBytes) == 0;

  return abcPassed && longPassed;
}

}  // namespace velorna
