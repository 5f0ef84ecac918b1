#include "crypto/sha1.h"

#include <cstring>

#include "crypto/byte_order.h"
#include "crypto/secure_wipe.h"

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
// the words are computed side by side with no loop counter and no test. From word 32 on, the same
// words follow from words at least 6 back (the recurrence applied to itself), which leaves more
// of them independent of one another.
void ExpandSchedule(const std::uint8_t* block, std::uint32_t* w) {
#pragma GCC unroll 16
  for (int t = 0; t < 16; ++t) w[t] = LoadBigEndian(block + 4 * t);
#pragma GCC unroll 16
  for (int t = 16; t < 32; ++t) w[t] = Rol(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
#pragma GCC unroll 48
  for (int t = 32; t < 80; ++t) w[t] = Rol(w[t - 6] ^ w[t - 16] ^ w[t - 28] ^ w[t - 32], 2);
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

// One step: the five words change roles from step to step instead of being moved. Only
// Rol(a, 5) waits on the step just before; everything else in the sum is ready earlier.
#define VELORNA_SHA1_STEP(f, a, b, c, d, e, t)           \
  e += RoundConstant(t) + w[t] + f(b, c, d) + Rol(a, 5); \
  b = Rol(b, 30)

void TSha1::CompressPendingBlock() {
  CompressBlocks(PendingBlock_, 1);
  BlockFill_ = 0;
  SecureFill(PendingBlock_, 0, sizeof PendingBlock_);
}

void TSha1::CompressBlocks(const std::uint8_t* blocks, std::uint32_t count) {
  std::uint32_t w[80];
  for (; count > 0; --count, blocks += kBlockBytes) {
    ExpandSchedule(blocks, w);

    std::uint32_t a = HashState_[0], b = HashState_[1], c = HashState_[2], d = HashState_[3],
                  e = HashState_[4];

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

    HashState_[0] += a;
    HashState_[1] += b;
    HashState_[2] += c;
    HashState_[3] += d;
    HashState_[4] += e;
  }
  SecureFill(w, 0, sizeof w);
}

#undef VELORNA_SHA1_STEP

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
