// SPDX-License-Identifier: MIT
#include "crypto/blowfish.h"

#include <cstring>

#include "crypto/byte_order.h"
#include "crypto/cpu_features.h"
#include "crypto/secure_wipe.h"

namespace velorna {

namespace {

// Byte b of a word (bits 16-23) as an S-box index: shift and mask take two instructions on its
// path through each round, BMI1's field extract one, so the hot paths use that where the
// processor has it. Byte c (bits 8-15) is one instruction either way (a high-byte register move).
struct PortableBytes {
  static std::uint32_t Second(std::uint32_t x) { return (x >> 16) & 0xFF; }
  static std::uint32_t Third(std::uint32_t x) { return (x >> 8) & 0xFF; }
};

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VELORNA_BF_HAVE_BEXTR 1
struct BextrBytes {
  // Writing the 32-bit register clears the upper half, so the field is ready as an index.
  static std::uint64_t Second(std::uint32_t x) {
    std::uint64_t field;
    __asm__("bextr %k2, %k1, %k0" : "=r"(field) : "r"(x), "r"(0x0810u));  // 8 bits from bit 16
    return field;
  }
  static std::uint32_t Third(std::uint32_t x) { return PortableBytes::Third(x); }
};

#endif

}  // namespace

// Calls fn<Bytes>(...) with the Bytes type that fits this processor.
#ifdef VELORNA_BF_HAVE_BEXTR
#define VELORNA_BF_DISPATCH(fn, ...) \
  (CpuHas(CpuFeature::Bmi1) ? fn<BextrBytes>(__VA_ARGS__) : fn<PortableBytes>(__VA_ARGS__))
#else
#define VELORNA_BF_DISPATCH(fn, ...) fn<PortableBytes>(__VA_ARGS__)
#endif

// F of the standard: ((S0[a] + S1[b]) ^ S2[c]) + S3[d], a the most significant byte. Bytes is the
// extraction type in scope.
#define VELORNA_BF_F(x)                                                                     \
  (((SBoxes_[0][(x) >> 24] + SBoxes_[1][Bytes::Second(x)]) ^ SBoxes_[2][Bytes::Third(x)]) + \
   SBoxes_[3][(x)&0xFF])

// One round; the halves change roles from one round to the next instead of being exchanged.
#define VELORNA_BF_ROUND(l, r, i) \
  l ^= PArray_[i];                \
  r ^= VELORNA_BF_F(l)

// One round with the next round's subkey folded in ahead of F, so that the subkey is off the
// chain of dependent loads: r becomes r ^ P[next] ^ F(l).
#define VELORNA_BF_CHAIN(l, r, next) r = (r ^ PArray_[next]) ^ VELORNA_BF_F(l)

TBlowfish::TBlowfish(TComponent* owner) : TBlockCipher64(owner) {
  TBlowfish::Wipe();
}

TBlowfish::~TBlowfish() {
  if (IsInitialized_) Wipe();
}

void TBlowfish::Wipe() {
  SecureFill(SBoxes_, 0xFF, sizeof SBoxes_);
  SecureFill(PArray_, 0xFF, sizeof PArray_);
  TBlockCipher64::Wipe();
}

template <class Bytes>
[[gnu::always_inline]] inline void TBlowfish::EncipherWords(std::uint32_t& left,
                                                            std::uint32_t& right) const {
  std::uint32_t l = left ^ PArray_[0], r = right;
  VELORNA_BF_CHAIN(l, r, 1);
  VELORNA_BF_CHAIN(r, l, 2);
  VELORNA_BF_CHAIN(l, r, 3);
  VELORNA_BF_CHAIN(r, l, 4);
  VELORNA_BF_CHAIN(l, r, 5);
  VELORNA_BF_CHAIN(r, l, 6);
  VELORNA_BF_CHAIN(l, r, 7);
  VELORNA_BF_CHAIN(r, l, 8);
  VELORNA_BF_CHAIN(l, r, 9);
  VELORNA_BF_CHAIN(r, l, 10);
  VELORNA_BF_CHAIN(l, r, 11);
  VELORNA_BF_CHAIN(r, l, 12);
  VELORNA_BF_CHAIN(l, r, 13);
  VELORNA_BF_CHAIN(r, l, 14);
  VELORNA_BF_CHAIN(l, r, 15);
  VELORNA_BF_CHAIN(r, l, 16);
  // After an even number of role changes, undoing the last exchange leaves r as the left half.
  left = r ^ PArray_[17];
  right = l;
}

// The schedule enciphers its work block 521 times in a chain, through the same rounds as
// EncryptBlock but on words, without a byte round trip or a test per block.
void TBlowfish::ExpandKey(const std::uint8_t* key, std::uint32_t size) {
  const std::uint32_t keyBytes = size / 8;
  // A size of 4 bits passes the base's multiple-of-4 check but leaves no whole byte to cycle.
  if (keyBytes == 0) {
    Wipe();
    throw ECipher(kMsgInvalidKeySize);
  }
  // The schedule enciphers, which needs a loaded key: refuse before any table changes.
  CheckInitialized();
  VELORNA_BF_DISPATCH(ExpandTables, key, keyBytes);
}

template <class Bytes>
void TBlowfish::ExpandTables(const std::uint8_t* key, std::uint32_t keyBytes) {
  std::memcpy(SBoxes_, InitialSBoxes, sizeof SBoxes_);
  std::memcpy(PArray_, InitialPArray, sizeof PArray_);

  std::uint32_t j = 0;
  for (auto& entry : PArray_) {
    std::uint32_t word = 0;
    for (std::uint32_t k = 0; k < 4; ++k) {
      word = (word << 8) | key[j];
      if (++j == keyBytes) j = 0;
    }
    entry ^= word;
  }

  std::uint32_t left = 0, right = 0;
  for (std::uint32_t i = 0; i < 18; i += 2) {
    EncipherWords<Bytes>(left, right);
    PArray_[i] = left;
    PArray_[i + 1] = right;
  }
  for (auto& box : SBoxes_) {
    for (std::uint32_t k = 0; k < 256; k += 2) {
      EncipherWords<Bytes>(left, right);
      box[k] = left;
      box[k + 1] = right;
    }
  }
  // The work block ends as the last two S-box entries; it leaves nothing else behind.
}

void TBlowfish::EncryptBlock(const std::uint8_t* input, std::uint8_t* output) {
  CheckInitialized();
  std::uint32_t l = LoadBigEndian(input);
  std::uint32_t r = LoadBigEndian(input + 4);
  EncipherWords<PortableBytes>(l, r);
  StoreBigEndian(output, l);
  StoreBigEndian(output + 4, r);
}

void TBlowfish::DecryptBlock(const std::uint8_t* input, std::uint8_t* output) {
  using Bytes = PortableBytes;
  CheckInitialized();
  std::uint32_t l = LoadBigEndian(input);
  std::uint32_t r = LoadBigEndian(input + 4);
  VELORNA_BF_ROUND(l, r, 17);
  VELORNA_BF_ROUND(r, l, 16);
  VELORNA_BF_ROUND(l, r, 15);
  VELORNA_BF_ROUND(r, l, 14);
  VELORNA_BF_ROUND(l, r, 13);
  VELORNA_BF_ROUND(r, l, 12);
  VELORNA_BF_ROUND(l, r, 11);
  VELORNA_BF_ROUND(r, l, 10);
  VELORNA_BF_ROUND(l, r, 9);
  VELORNA_BF_ROUND(r, l, 8);
  VELORNA_BF_ROUND(l, r, 7);
  VELORNA_BF_ROUND(r, l, 6);
  VELORNA_BF_ROUND(l, r, 5);
  VELORNA_BF_ROUND(r, l, 4);
  VELORNA_BF_ROUND(l, r, 3);
  VELORNA_BF_ROUND(r, l, 2);
  l ^= PArray_[1];
  r ^= PArray_[0];
  StoreBigEndian(output, r);
  StoreBigEndian(output + 4, l);
}

// Only byte 0 of each enciphered register is used. That byte is the top of the left output word,
// r ^ P[17] after round 14, so round 15 (which only changes the discarded right word) is skipped.
// Register n+1 is register n moved one byte left with the new cipher byte c at the bottom of R:
// round 0 (F of L alone) and, in round 1, F of R but for its last byte are done before c exists,
// while the previous byte is still being enciphered. The chain from one cipher byte to the next
// is then: the S-box 3 load of round 1, rounds 2 to 14, and the top byte of round 14's F.
void TBlowfish::EncryptCFB8bit(const std::uint8_t* input, std::uint8_t* output,
                               std::uint32_t length) {
  CheckInitialized();
  if (length != 0) VELORNA_BF_DISPATCH(EncryptCFB8bitWith, input, output, length);
}

template <class Bytes>
void TBlowfish::EncryptCFB8bitWith(const std::uint8_t* input, std::uint8_t* output,
                                   std::uint32_t length) {
  const std::uint32_t outputKey = (PArray_[15] ^ PArray_[17]) >> 24;
  // The register without its last byte, and that byte.
  std::uint32_t knownLeft = LoadBigEndian(ChainVector_);
  std::uint32_t knownRight = LoadBigEndian(ChainVector_ + 4);
  std::uint32_t lastByte = knownRight & 0xFF;
  knownRight ^= lastByte;

  // Rounds 0 and 1 of a register as far as they go without its last byte: rKnown is R after
  // round 0 and round 1's subkey, partial is F(rKnown) before S-box 3, lFolded is L after
  // round 0's and round 2's subkeys.
  std::uint32_t rKnown, partial, lFolded;
  auto prepare = [&] {
    const std::uint32_t l = knownLeft ^ PArray_[0];
    rKnown = (knownRight ^ VELORNA_BF_F(l)) ^ PArray_[1];
    partial = (SBoxes_[0][rKnown >> 24] + SBoxes_[1][(rKnown >> 16) & 0xFF]) ^
              SBoxes_[2][(rKnown >> 8) & 0xFF];
    lFolded = l ^ PArray_[2];
  };
  prepare();
  std::uint32_t index = (rKnown ^ lastByte) & 0xFF;  // S-box 3's index in round 1
  for (std::uint32_t i = 0; i < length; ++i) {
    std::uint32_t r = rKnown ^ lastByte;
    std::uint32_t l = lFolded ^ (partial + SBoxes_[3][index]);
    // The following register, but for the cipher byte this one makes.
    knownLeft = (knownLeft << 8) | (knownRight >> 24);
    knownRight = (knownRight | lastByte) << 8;
    prepare();

    VELORNA_BF_CHAIN(l, r, 3);
    VELORNA_BF_CHAIN(r, l, 4);
    VELORNA_BF_CHAIN(l, r, 5);
    VELORNA_BF_CHAIN(r, l, 6);
    VELORNA_BF_CHAIN(l, r, 7);
    VELORNA_BF_CHAIN(r, l, 8);
    VELORNA_BF_CHAIN(l, r, 9);
    VELORNA_BF_CHAIN(r, l, 10);
    VELORNA_BF_CHAIN(l, r, 11);
    VELORNA_BF_CHAIN(r, l, 12);
    VELORNA_BF_CHAIN(l, r, 13);
    VELORNA_BF_CHAIN(r, l, 14);
    // Round 14: the keystream byte is the top byte of r ^ F(l) ^ P[15] ^ P[17]. Everything but
    // F's top byte is folded in ahead, also into the next round 1's S-box 3 index.
    const std::uint32_t top = VELORNA_BF_F(l) >> 24;
    const std::uint32_t ahead = (r >> 24) ^ outputKey ^ input[i];
    index = top ^ (ahead ^ (rKnown & 0xFF));
    lastByte = top ^ ahead;
    output[i] = static_cast<std::uint8_t>(lastByte);
  }
  StoreBigEndian(ChainVector_, knownLeft);
  StoreBigEndian(ChainVector_ + 4, knownRight | lastByte);
}

// kLanes registers at once, one after another in memory; only byte 0 of each, as above.
template <class Bytes, int kLanes>
[[gnu::always_inline]] inline void TBlowfish::EncryptRegisterLanes(const std::uint8_t* registers,
                                                                   std::uint8_t* keystream) const {
  std::uint32_t l[kLanes], r[kLanes];
#pragma GCC unroll 16
  for (int k = 0; k < kLanes; ++k) {
    l[k] = LoadBigEndian(registers + k) ^ PArray_[0];
    r[k] = LoadBigEndian(registers + k + 4);
  }
#define VELORNA_BF_LANES(x, y, next) \
  _Pragma("GCC unroll 16") for (int k = 0; k < kLanes; ++k) VELORNA_BF_CHAIN(x[k], y[k], next)
  VELORNA_BF_LANES(l, r, 1);
  VELORNA_BF_LANES(r, l, 2);
  VELORNA_BF_LANES(l, r, 3);
  VELORNA_BF_LANES(r, l, 4);
  VELORNA_BF_LANES(l, r, 5);
  VELORNA_BF_LANES(r, l, 6);
  VELORNA_BF_LANES(l, r, 7);
  VELORNA_BF_LANES(r, l, 8);
  VELORNA_BF_LANES(l, r, 9);
  VELORNA_BF_LANES(r, l, 10);
  VELORNA_BF_LANES(l, r, 11);
  VELORNA_BF_LANES(r, l, 12);
  VELORNA_BF_LANES(l, r, 13);
  VELORNA_BF_LANES(r, l, 14);
#undef VELORNA_BF_LANES
  const std::uint32_t outputKey = PArray_[15] ^ PArray_[17];
#pragma GCC unroll 16
  for (int k = 0; k < kLanes; ++k) {
    keystream[k] = static_cast<std::uint8_t>(((r[k] ^ outputKey) ^ VELORNA_BF_F(l[k])) >> 24);
  }
}

void TBlowfish::EncryptCFB8bitRegisters(const std::uint8_t* registers, std::uint8_t* keystream,
                                        std::uint32_t count) {
  VELORNA_BF_DISPATCH(EncryptRegisterRun, registers, keystream, count);
}

template <class Bytes>
void TBlowfish::EncryptRegisterRun(const std::uint8_t* registers, std::uint8_t* keystream,
                                   std::uint32_t count) const {
  // Measured: 8 registers side by side beat 4, 6 and 12 (fewer wait on load latency, more spill).
  constexpr int kWide = 8;
  std::uint32_t k = 0;
  for (; k + kWide <= count; k += kWide) {
    EncryptRegisterLanes<Bytes, kWide>(registers + k, keystream + k);
  }
  // The rest (a line's last few bytes) in groups of 4, 2 and 1, which overlap one another.
  if (k + 4 <= count) {
    EncryptRegisterLanes<Bytes, 4>(registers + k, keystream + k);
    k += 4;
  }
  if (k + 2 <= count) {
    EncryptRegisterLanes<Bytes, 2>(registers + k, keystream + k);
    k += 2;
  }
  if (k < count) EncryptRegisterLanes<Bytes, 1>(registers + k, keystream + k);
}

#undef VELORNA_BF_CHAIN
#undef VELORNA_BF_ROUND
#undef VELORNA_BF_F
#undef VELORNA_BF_DISPATCH

bool TBlowfish::RunSelfTest() {
  struct KnownAnswer {
    std::uint8_t key[8], plain[8], cipher[8];
  };
  // Two of the published 8-byte-key vectors.
  static constexpr KnownAnswer kTests[2] = {
      {{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF},
       {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11},
       {0x61, 0xF9, 0xC3, 0x80, 0x22, 0x81, 0xB0, 0x96}},
      {{0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10},
       {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF},
       {0x0A, 0xCE, 0xAB, 0x0F, 0xC6, 0xA0, 0xA2, 0x8D}},
  };
  TBlowfish cipher(nullptr);
  bool passed = true;
  for (const auto& test : kTests) {
    std::uint8_t block[kBlockBytes];
    cipher.Initialize(test.key, 64, nullptr);
    cipher.EncryptBlock(test.plain, block);
    passed = (std::memcmp(block, test.cipher, kBlockBytes) == 0) && passed;
    cipher.Restart();
    cipher.DecryptBlock(block, block);
    passed = (std::memcmp(block, test.plain, kBlockBytes) == 0) && passed;
    cipher.Wipe();
  }
  return passed;
}

}  // namespace velorna
