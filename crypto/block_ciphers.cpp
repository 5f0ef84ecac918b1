// SPDX-License-Identifier: MIT
#include "crypto/block_ciphers.h"

#include <cstring>

#include "crypto/secure_wipe.h"

namespace velorna {

namespace {

constexpr std::uint32_t kB = TBlockCipher64::kBlockBytes;

// The register of 8-bit CFB drops its first byte and takes the new cipher byte as its last.
inline void ShiftIn(std::uint8_t* chainVector, std::uint8_t cipherByte) {
  std::memmove(chainVector, chainVector + 1, kB - 1);
  chainVector[kB - 1] = cipherByte;
}

}  // namespace

TBlockCipher64::TBlockCipher64(TComponent* owner) : TBlockCipher(owner) {
  TBlockCipher64::Wipe();
}

TBlockCipher64::~TBlockCipher64() {
  if (IsInitialized_) Wipe();
}

void TBlockCipher64::CheckInitialized() const {
  if (!IsInitialized_) throw EBlockCipher(kMsgCipherNotInitialized);
}

void TBlockCipher64::EncipherTail(const std::uint8_t* input, std::uint8_t* output,
                                  std::uint32_t tail) {
  EncryptBlock(ChainVector_, ChainVector_);
  std::memmove(output, input, tail);
  XorInto(output, ChainVector_, tail);
}

void TBlockCipher64::Initialize(const std::uint8_t* key, std::uint32_t size,
                                const std::uint8_t* initVector) {
  TBlockCipher::Initialize(key, size, initVector);
  ExpandKey(key, size);
  if (initVector == nullptr) {
    std::memset(InitVector_, 0, kB);
    EncryptBlock(InitVector_, InitVector_);
  } else {
    std::memcpy(InitVector_, initVector, kB);
  }
  Restart();
}

void TBlockCipher64::Wipe() {
  SecureFill(InitVector_, 0xFF, kB);
  SecureFill(ChainVector_, 0xFF, kB);
  TBlockCipher::Wipe();
}

void TBlockCipher64::Restart() {
  CheckInitialized();
  std::memcpy(ChainVector_, InitVector_, kB);
}

void TBlockCipher64::LoadIV(const std::uint8_t* initVector) {
  CheckInitialized();
  std::memcpy(InitVector_, initVector, kB);
  Restart();
}

void TBlockCipher64::ReadIV(std::uint8_t* chainVector) {
  CheckInitialized();
  std::memcpy(chainVector, ChainVector_, kB);
}

void TBlockCipher64::IncrementCounter() {
  for (int i = kB - 1; i >= 0; --i) {
    if (++ChainVector_[i] != 0) break;
  }
}

void TBlockCipher64::EncryptCBC(const std::uint8_t* input, std::uint8_t* output,
                                std::uint32_t length) {
  CheckInitialized();
  const std::uint32_t blocks = length / kB, tail = length % kB;
  for (std::uint32_t j = 0; j < blocks; ++j, input += kB, output += kB) {
    std::memmove(output, input, kB);
    XorInto(output, ChainVector_, kB);
    EncryptBlock(output, output);
    std::memcpy(ChainVector_, output, kB);
  }
  if (tail != 0) EncipherTail(input, output, tail);
}

void TBlockCipher64::DecryptCBC(const std::uint8_t* input, std::uint8_t* output,
                                std::uint32_t length) {
  CheckInitialized();
  const std::uint32_t blocks = length / kB, tail = length % kB;
  std::uint8_t saved[kB];
  for (std::uint32_t j = 0; j < blocks; ++j, input += kB, output += kB) {
    std::memcpy(saved, input, kB);
    DecryptBlock(saved, output);
    XorInto(output, ChainVector_, kB);
    std::memcpy(ChainVector_, saved, kB);
  }
  if (tail != 0) EncipherTail(input, output, tail);
}

void TBlockCipher64::EncryptCFB8bit(const std::uint8_t* input, std::uint8_t* output,
                                    std::uint32_t length) {
  CheckInitialized();
  std::uint8_t keystream[kB];
  for (std::uint32_t i = 0; i < length; ++i) {
    EncryptBlock(ChainVector_, keystream);
    output[i] = static_cast<std::uint8_t>(input[i] ^ keystream[0]);
    ShiftIn(ChainVector_, output[i]);
  }
}

// The cipher bytes of a run are copied behind the register before any output is written, so the
// output may be the input buffer; the register then takes the run's last eight cipher bytes.
void TBlockCipher64::DecryptCFB8bit(const std::uint8_t* input, std::uint8_t* output,
                                    std::uint32_t length) {
  CheckInitialized();
  constexpr std::uint32_t kRun = 256;
  std::uint8_t window[kB + kRun];
  std::uint8_t keystream[kRun];
  while (length > 0) {
    const std::uint32_t count = length < kRun ? length : kRun;
    std::memcpy(window, ChainVector_, kB);
    std::memcpy(window + kB, input, count);
    EncryptCFB8bitRegisters(window, keystream, count);
    for (std::uint32_t i = 0; i < count; ++i) {
      output[i] = static_cast<std::uint8_t>(window[kB + i] ^ keystream[i]);
    }
    std::memcpy(ChainVector_, window + count, kB);
    input += count;
    output += count;
    length -= count;
  }
  SecureFill(keystream, 0, sizeof keystream);
}

void TBlockCipher64::EncryptCFB8bitRegisters(const std::uint8_t* registers, std::uint8_t* keystream,
                                             std::uint32_t count) {
  std::uint8_t block[kB];
  for (std::uint32_t k = 0; k < count; ++k) {
    EncryptBlock(registers + k, block);
    keystream[k] = block[0];
  }
  SecureFill(block, 0, sizeof block);
}

void TBlockCipher64::EncryptCFBblock(const std::uint8_t* input, std::uint8_t* output,
                                     std::uint32_t length) {
  CheckInitialized();
  const std::uint32_t blocks = length / kB, tail = length % kB;
  for (std::uint32_t j = 0; j < blocks; ++j, input += kB, output += kB) {
    EncryptBlock(ChainVector_, ChainVector_);
    std::memmove(output, input, kB);
    XorInto(output, ChainVector_, kB);
    std::memcpy(ChainVector_, output, kB);
  }
  if (tail != 0) EncipherTail(input, output, tail);
}

void TBlockCipher64::DecryptCFBblock(const std::uint8_t* input, std::uint8_t* output,
                                     std::uint32_t length) {
  CheckInitialized();
  const std::uint32_t blocks = length / kB, tail = length % kB;
  std::uint8_t saved[kB];
  for (std::uint32_t j = 0; j < blocks; ++j, input += kB, output += kB) {
    std::memcpy(saved, input, kB);
    EncryptBlock(ChainVector_, ChainVector_);
    std::memcpy(output, saved, kB);
    XorInto(output, ChainVector_, kB);
    std::memcpy(ChainVector_, saved, kB);
  }
  if (tail != 0) EncipherTail(input, output, tail);
}

void TBlockCipher64::EncryptOFB(const std::uint8_t* input, std::uint8_t* output,
                                std::uint32_t length) {
  CheckInitialized();
  const std::uint32_t blocks = length / kB, tail = length % kB;
  for (std::uint32_t j = 0; j < blocks; ++j, input += kB, output += kB) {
    EncryptBlock(ChainVector_, ChainVector_);
    std::memmove(output, input, kB);
    XorInto(output, ChainVector_, kB);
  }
  if (tail != 0) EncipherTail(input, output, tail);
}

void TBlockCipher64::DecryptOFB(const std::uint8_t* input, std::uint8_t* output,
                                std::uint32_t length) {
  TBlockCipher64::EncryptOFB(input, output, length);
}

void TBlockCipher64::EncryptCTR(const std::uint8_t* input, std::uint8_t* output,
                                std::uint32_t length) {
  CheckInitialized();
  const std::uint32_t blocks = length / kB, tail = length % kB;
  std::uint8_t keystream[kB];
  for (std::uint32_t j = 0; j < blocks; ++j, input += kB, output += kB) {
    EncryptBlock(ChainVector_, keystream);
    IncrementCounter();
    std::memmove(output, input, kB);
    XorInto(output, keystream, kB);
  }
  if (tail != 0) {
    EncryptBlock(ChainVector_, keystream);
    IncrementCounter();
    std::memmove(output, input, tail);
    XorInto(output, keystream, tail);
  }
}

void TBlockCipher64::DecryptCTR(const std::uint8_t* input, std::uint8_t* output,
                                std::uint32_t length) {
  TBlockCipher64::EncryptCTR(input, output, length);
}

}  // namespace velorna
