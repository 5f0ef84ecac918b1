// Blowfish: 64-bit blocks, 16 rounds, keys of 1 to 56 bytes.
#pragma once

#include <cstdint>
#include <string>

#include "crypto/block_ciphers.h"
#include "crypto/crypt_ids.h"

namespace velorna {

// The initial tables: the hexadecimal digits of pi's fractional part (blowfish_tables.cpp).
extern const std::uint32_t InitialPArray[18];
extern const std::uint32_t InitialSBoxes[4][256];

class TBlowfish : public TBlockCipher64 {
 public:
  explicit TBlowfish(TComponent* owner = nullptr);
  ~TBlowfish() override;

  static std::int32_t QueryId() { return IdBlowfish; }
  static std::string QueryAlgorithm() { return AlgorithmBlowfish; }
  static std::int32_t QueryMaxKeySize() { return 448; }
  static bool RunSelfTest();

  std::int32_t Id() const override { return QueryId(); }
  std::string Algorithm() const override { return QueryAlgorithm(); }
  std::int32_t MaxKeySize() const override { return QueryMaxKeySize(); }

  void Wipe() override;
  void ExpandKey(const std::uint8_t* key, std::uint32_t size) override;
  void EncryptBlock(const std::uint8_t* input, std::uint8_t* output) override;
  void DecryptBlock(const std::uint8_t* input, std::uint8_t* output) override;

  // Read-only views of the key schedule, for tests that prove what Wipe leaves behind.
  const std::uint32_t (&SBoxes() const)[4][256] { return SBoxes_; }
  const std::uint32_t (&PArray() const)[18] { return PArray_; }

 private:
  std::uint32_t SBoxes_[4][256];
  std::uint32_t PArray_[18];
};

}  // namespace velorna
