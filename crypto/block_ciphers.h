// SPDX-License-Identifier: MIT
// The five chaining modes, implemented once for every cipher with a 64-bit block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "crypto/crypt_base.h"

namespace velorna {

class TBlockCipher64 : public TBlockCipher {
 public:
  static constexpr std::uint32_t kBlockBytes = 8;

  explicit TBlockCipher64(TComponent* owner = nullptr);
  ~TBlockCipher64() override;

  static std::int32_t QueryBlockSize() { return 64; }
  std::int32_t BlockSize() const override { return QueryBlockSize(); }

  // Without an initial vector, the vector is the encryption of eight zero bytes under the key.
  void Initialize(const std::uint8_t* key, std::uint32_t size,
                  const std::uint8_t* initVector = nullptr) override;
  void Wipe() override;
  void Restart() override;
  void LoadIV(const std::uint8_t* initVector) override;
  void ReadIV(std::uint8_t* chainVector) override;
  // ChainVector as a big-endian 64-bit counter, plus one.
  void IncrementCounter();

  void EncryptCBC(const std::uint8_t* input, std::uint8_t* output, std::uint32_t length) override;
  void DecryptCBC(const std::uint8_t* input, std::uint8_t* output, std::uint32_t length) override;
  void EncryptCFB8bit(const std::uint8_t* input, std::uint8_t* output,
                      std::uint32_t length) override;
  void DecryptCFB8bit(const std::uint8_t* input, std::uint8_t* output,
                      std::uint32_t length) override;
  void EncryptCFBblock(const std::uint8_t* input, std::uint8_t* output,
                       std::uint32_t length) override;
  void DecryptCFBblock(const std::uint8_t* input, std::uint8_t* output,
                       std::uint32_t length) override;
  void EncryptOFB(const std::uint8_t* input, std::uint8_t* output, std::uint32_t length) override;
  void DecryptOFB(const std::uint8_t* input, std::uint8_t* output, std::uint32_t length) override;
  void EncryptCTR(const std::uint8_t* input, std::uint8_t* output, std::uint32_t length) override;
  void DecryptCTR(const std::uint8_t* input, std::uint8_t* output, std::uint32_t length) override;

 protected:
  // Raises EBlockCipher "Cipher not initialized" unless a key is loaded.
  void CheckInitialized() const;
  // The last 1 to 7 bytes in CBC, full-block CFB and OFB: a whole enciphering of the chain vector,
  // which keeps the enciphered value; the tail's own bytes do not enter it.
  void EncipherTail(const std::uint8_t* input, std::uint8_t* output, std::uint32_t tail);

  // Byte 0 of E(registers[k] .. registers[k + 7]) into keystream[k], for k from 0 to count - 1.
  // In 8-bit CFB decryption every register is known from the cipher text in advance, so a cipher
  // may encipher several at once; this body enciphers them one by one with EncryptBlock.
  virtual void EncryptCFB8bitRegisters(const std::uint8_t* registers, std::uint8_t* keystream,
                                       std::uint32_t count);

  std::uint8_t InitVector_[kBlockBytes];
  std::uint8_t ChainVector_[kBlockBytes];
};

}  // namespace velorna
