#include "crypto/blowfish.h"

#include <cstring>

#include "crypto/secure_wipe.h"

namespace velorna {

namespace {

std::uint32_t LoadBigEndian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

void StoreBigEndian(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

}  // namespace

// F of the standard: ((S0[a] + S1[b]) ^ S2[c]) + S3[d], a the most significant byte.
#define VELORNA_BF_F(x)                                                                         \
  (((SBoxes_[0][(x) >> 24] + SBoxes_[1][((x) >> 16) & 0xFF]) ^ SBoxes_[2][((x) >> 8) & 0xFF]) + \
   SBoxes_[3][(x)&0xFF])

// One round; the halves change roles from one round to the next instead of being exchanged.
#define VELORNA_BF_ROUND(l, r, i) \
  l ^= PArray_[i];                \
  r ^= VELORNA_BF_F(l)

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

void TBlowfish::ExpandKey(const std::uint8_t* key, std::uint32_t size) {
  const std::uint32_t keyBytes = size / 8;
  // A size of 4 bits passes the base's multiple-of-4 check but leaves no whole byte to cycle.
  if (keyBytes == 0) {
    Wipe();
    throw ECipher(kMsgInvalidKeySize);
  }
  std::memcpy(SBoxes_, InitialSBoxes, sizeof SBoxes_);
  std::memcpy(PArray_, InitialPArray, sizeof PArray_);

  std::uint32_t j = 0;
  for (auto& entry : PArray_) {
    std::uint32_t word = 0;
    for (std::uint32_t k = 0; k < 4; ++k) word = (word << 8) | key[(j + k) % keyBytes];
    entry ^= word;
    j = (j + 4) % keyBytes;
  }

  std::uint8_t block[kBlockBytes] = {};
  for (std::uint32_t i = 0; i < 18; i += 2) {
    EncryptBlock(block, block);
    PArray_[i] = LoadBigEndian(block);
    PArray_[i + 1] = LoadBigEndian(block + 4);
  }
  for (auto& box : SBoxes_) {
    for (std::uint32_t k = 0; k < 256; k += 2) {
      EncryptBlock(block, block);
      box[k] = LoadBigEndian(block);
      box[k + 1] = LoadBigEndian(block + 4);
    }
  }
  SecureFill(block, 0, sizeof block);
}

void TBlowfish::EncryptBlock(const std::uint8_t* input, std::uint8_t* output) {
  CheckInitialized();
  std::uint32_t l = LoadBigEndian(input);
  std::uint32_t r = LoadBigEndian(input + 4);
  VELORNA_BF_ROUND(l, r, 0);
  VELORNA_BF_ROUND(r, l, 1);
  VELORNA_BF_ROUND(l, r, 2);
  VELORNA_BF_ROUND(r, l, 3);
  VELORNA_BF_ROUND(l, r, 4);
  VELORNA_BF_ROUND(r, l, 5);
  VELORNA_BF_ROUND(l, r, 6);
  VELORNA_BF_ROUND(r, l, 7);
  VELORNA_BF_ROUND(l, r, 8);
  VELORNA_BF_ROUND(r, l, 9);
  VELORNA_BF_ROUND(l, r, 10);
  VELORNA_BF_ROUND(r, l, 11);
  VELORNA_BF_ROUND(l, r, 12);
  VELORNA_BF_ROUND(r, l, 13);
  VELORNA_BF_ROUND(l, r, 14);
  VELORNA_BF_ROUND(r, l, 15);
  // After an even number of role changes, undoing the last exchange leaves r as the left half.
  l ^= PArray_[16];
  r ^= PArray_[17];
  StoreBigEndian(output, r);
  StoreBigEndian(output + 4, l);
}

void TBlowfish::DecryptBlock(const std::uint8_t* input, std::uint8_t* output) {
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

#undef VELORNA_BF_ROUND
#undef VELORNA_BF_F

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
