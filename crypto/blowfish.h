// SPDX-License-Identifier: MIT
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
  // 8-bit CFB encryption without a call per byte: only the register's last byte is new from one
  // byte to the next, so most of the first two rounds is done before that byte is known.
  void EncryptCFB8bit(const std::uint8_t* input, std::uint8_t* output,
                      std::uint32_t length) override;

  // Read-only views of the key schedule, for tests that prove what Wipe leaves behind.
  const std::uint32_t (&SBoxes() const)[4][256] { return SBoxes_; }
  const std::uint32_t (&PArray() const)[18] { return PArray_; }

 protected:
  // Several registers enciphered side by side, their rounds interleaved.
  void EncryptCFB8bitRegisters(const std::uint8_t* registers, std::uint8_t* keystream,
                               std::uint32_t count) override;

 private:
  // The hot paths, compiled once per way of taking bytes out of a word (see blowfish.cpp).
  template <class Bytes>
  void EncipherWords(std::uint32_t& left, std::uint32_t& right) const;
  template <class Bytes>
  void ExpandTables(const std::uint8_t* key, std::uint32_t keyBytes);
  template <class Bytes>
  void EncryptCFB8bitWith(const std::uint8_t* input, std::uint8_t* output, std::uint32_t length);
  template <class Bytes, int kLanes>
  void EncryptRegisterLanes(const std::uint8_t* registers, std::uint8_t* keystream) const;
  template <class Bytes>
  void EncryptRegisterRun(const std::uint8_t* registers, std::uint8_t* keystream,
                          std::uint32_t count) const;

  std::uint32_t SBoxes_[4][256];
  std::uint32_t PArray_[18];
};

}  // namespace velorna
