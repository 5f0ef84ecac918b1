// SPDX-License-Identifier: MIT
#include "crypto/block_ciphers.h"

#include <cstring>

#include "crypto/secure_wipe.h"

namespace velorna {

namespace {

// The register of 8-bit CFB drops its first byte and takes the new cipher byte as its last.
inline void ShiftIn(std::uint8_t* chainVector, std::uint8_t cipherByte) {
  constexpr std::uint32_t kLast = TBlockCipher64::kBlockBytes - 1;
  // The ranges overlap, hence memmove: 01..08 with a new byte 09 becomes 02..09.
  std::memmove(chainVector, chainVector + 1, kLast);
  chainVector[kLast] = cipherByte;
}

}  // namespace

TBlockCipher64::TBlockCipher64(TComponent* owner) : TBlockCipher(owner) {
  // During construction a virtual call reaches no further than this class, and the qualified name
  // says so.
  TBlockCipher64::Wipe();
}

TBlockCipher64::~TBlockCipher64() {
  // The derived cipher is already destroyed here, so this runs the Wipe of this class and not an
  // override; a derived class has to clear its own key data in its own destructor.
  if (IsInitialized_) Wipe();
}

void TBlockCipher64::CheckInitialized() const {
  if (!IsInitialized_) throw EBlockCipher(kMsgCipherNotInitialized);
}

void TBlockCipher64::EncipherTail(const std::uint8_t* input, std::uint8_t* output,
                                  std::uint32_t tail) {
  // No padding: the output is as long as the input, so 13 bytes are one block and a tail of 5.
  // Encryption and decryption both come here with the same chain vector, so the same XOR that
  // hides the tail also restores it.
  EncryptBlock(ChainVector_, ChainVector_);
  std::memmove(output, input, tail);
  XorInto(output, ChainVector_, tail);
}

void TBlockCipher64::Initialize(const std::uint8_t* key, std::uint32_t size,
                                const std::uint8_t* initVector) {
  TBlockCipher::Initialize(key, size, initVector);
  ExpandKey(key, size);
  if (initVector == nullptr) {
    std::memset(InitVector_, 0, kBlockBytes);
    // Needs the expanded key, so ExpandKey must run first. It also enciphers in place, as other
    // calls here do, so every cipher's EncryptBlock must accept the same buffer for input and
    // output.
    EncryptBlock(InitVector_, InitVector_);
  } else {
    std::memcpy(InitVector_, initVector, kBlockBytes);
  }
  // Restart throws unless IsInitialized_ is set, so the base Initialize or ExpandKey must have set
  // it by now.
  Restart();
}

void TBlockCipher64::Wipe() {
  SecureFill(InitVector_, 0xFF, kBlockBytes);
  SecureFill(ChainVector_, 0xFF, kBlockBytes);
  TBlockCipher::Wipe();
}

void TBlockCipher64::Restart() {
  CheckInitialized();
  // The key stays loaded; only the chaining goes back to where the first message began.
  std::memcpy(ChainVector_, InitVector_, kBlockBytes);
}

void TBlockCipher64::LoadIV(const std::uint8_t* initVector) {
  CheckInitialized();
  // Replaces the stored vector too, so later Restart calls return to this one and not to the one
  // given to Initialize.
  std::memcpy(InitVector_, initVector, kBlockBytes);
  Restart();
}

void TBlockCipher64::ReadIV(std::uint8_t* chainVector) {
  CheckInitialized();
  // Gives the running chain value, not the stored initial vector: after whole CBC blocks it is the
  // last cipher block.
  std::memcpy(chainVector, ChainVector_, kBlockBytes);
}

void TBlockCipher64::IncrementCounter() {
  for (int i = kBlockBytes - 1; i >= 0; --i) {
    // A byte that wraps to 0 carries into the one before it: 00 FF at the end becomes 01 00. Eight
    // FF bytes wrap to zero.
    if (++ChainVector_[i] != 0) break;
  }
}

void TBlockCipher64::EncryptCBC(const std::uint8_t* input, std::uint8_t* output,
                                std::uint32_t length) {
  CheckInitialized();
  const std::uint32_t blocks = length / kBlockBytes, tail = length % kBlockBytes;
  // The chain vector outlives the call, so a message may come in pieces. Each piece but the last
  // must be a multiple of 8 bytes, because a tail enciphers the chain vector and later blocks
  // would no longer match a single call.
  for (std::uint32_t j = 0; j < blocks; ++j, input += kBlockBytes, output += kBlockBytes) {
    std::memmove(output, input, kBlockBytes);
    XorInto(output, ChainVector_, kBlockBytes);
    EncryptBlock(output, output);
    std::memcpy(ChainVector_, output, kBlockBytes);
  }
  if (tail != 0) EncipherTail(input, output, tail);
}

void TBlockCipher64::DecryptCBC(const std::uint8_t* input, std::uint8_t* output,
                                std::uint32_t length) {
  CheckInitialized();
  const std::uint32_t blocks = length / kBlockBytes, tail = length % kBlockBytes;
  std::uint8_t saved[kBlockBytes];
  for (std::uint32_t j = 0; j < blocks; ++j, input += kBlockBytes, output += kBlockBytes) {
    // The cipher block is the next chain value, and DecryptBlock would overwrite it when output
    // and input are the same buffer.
    std::memcpy(saved, input, kBlockBytes);
    DecryptBlock(saved, output);
    XorInto(output, ChainVector_, kBlockBytes);
    std::memcpy(ChainVector_, saved, kBlockBytes);
  }
  if (tail != 0) EncipherTail(input, output, tail);
}

void TBlockCipher64::EncryptCFB8bit(const std::uint8_t* input, std::uint8_t* output,
                                    std::uint32_t length) {
  CheckInitialized();
  WipedScratch<kBlockBytes> keystream;
  // One block encryption for each byte, of which only the first keystream byte is used. There is
  // no tail, so a message may be split anywhere.
  for (std::uint32_t i = 0; i < length; ++i) {
    EncryptBlock(ChainVector_, keystream.data());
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
  // Register k is window[k..k + 7], the eight cipher bytes before byte k. For a full run the last
  // register starts at 255 and ends at 262, inside the 264 bytes.
  std::uint8_t window[kBlockBytes + kRun];
  WipedScratch<kRun> keystream;
  while (length > 0) {
    const std::uint32_t count = length < kRun ? length : kRun;
    std::memcpy(window, ChainVector_, kBlockBytes);
    std::memcpy(window + kBlockBytes, input, count);
    EncryptCFB8bitRegisters(window, keystream.data(), count);
    for (std::uint32_t i = 0; i < count; ++i) {
      output[i] = static_cast<std::uint8_t>(window[kBlockBytes + i] ^ keystream[i]);
    }
    // Right for short runs too: with a count of 3 this takes the last five bytes of the old
    // register and the three new cipher bytes.
    std::memcpy(ChainVector_, window + count, kBlockBytes);
    input += count;
    output += count;
    length -= count;
  }
}

void TBlockCipher64::EncryptCFB8bitRegisters(const std::uint8_t* registers, std::uint8_t* keystream,
                                             std::uint32_t count) {
  WipedScratch<kBlockBytes> block;
  for (std::uint32_t k = 0; k < count; ++k) {
    // Neighbouring registers overlap by seven bytes, so `registers` must hold count + 7 readable
    // bytes.
    EncryptBlock(registers + k, block.data());
    keystream[k] = block[0];
  }
}

void TBlockCipher64::EncryptCFBblock(const std::uint8_t* input, std::uint8_t* output,
                                     std::uint32_t length) {
  CheckInitialized();
  const std::uint32_t blocks = length / kBlockBytes, tail = length % kBlockBytes;
  for (std::uint32_t j = 0; j < blocks; ++j, input += kBlockBytes, output += kBlockBytes) {
    EncryptBlock(ChainVector_, ChainVector_);
    std::memmove(output, input, kBlockBytes);
    XorInto(output, ChainVector_, kBlockBytes);
    // The cipher block replaces the keystream in the chain vector, so each block's keystream
    // depends on the cipher text before it.
    std::memcpy(ChainVector_, output, kBlockBytes);
  }
  if (tail != 0) EncipherTail(input, output, tail);
}

void TBlockCipher64::DecryptCFBblock(const std::uint8_t* input, std::uint8_t* output,
                                     std::uint32_t length) {
  CheckInitialized();
  const std::uint32_t blocks = length / kBlockBytes, tail = length % kBlockBytes;
  std::uint8_t saved[kBlockBytes];
  for (std::uint32_t j = 0; j < blocks; ++j, input += kBlockBytes, output += kBlockBytes) {
    std::memcpy(saved, input, kBlockBytes);
    // Decryption also uses the enciphering direction, since it has to make the same keystream
    // again.
    EncryptBlock(ChainVector_, ChainVector_);
    std::memcpy(output, saved, kBlockBytes);
    XorInto(output, ChainVector_, kBlockBytes);
    std::memcpy(ChainVector_, saved, kBlockBytes);
  }
  if (tail != 0) EncipherTail(input, output, tail);
}

void TBlockCipher64::EncryptOFB(const std::uint8_t* input, std::uint8_t* output,
                                std::uint32_t length) {
  CheckInitialized();
  const std::uint32_t blocks = length / kBlockBytes, tail = length % kBlockBytes;
  for (std::uint32_t j = 0; j < blocks; ++j, input += kBlockBytes, output += kBlockBytes) {
    // The keystream feeds only on itself and no text enters the chain vector, which is why
    // decryption is the same operation.
    EncryptBlock(ChainVector_, ChainVector_);
    std::memmove(output, input, kBlockBytes);
    XorInto(output, ChainVector_, kBlockBytes);
  }
  if (tail != 0) EncipherTail(input, output, tail);
}

void TBlockCipher64::DecryptOFB(const std::uint8_t* input, std::uint8_t* output,
                                std::uint32_t length) {
  // The qualified name bypasses virtual dispatch: a cipher that overrides EncryptOFB does not
  // change DecryptOFB.
  TBlockCipher64::EncryptOFB(input, output, length);
}

void TBlockCipher64::EncryptCTR(const std::uint8_t* input, std::uint8_t* output,
                                std::uint32_t length) {
  CheckInitialized();
  const std::uint32_t blocks = length / kBlockBytes, tail = length % kBlockBytes;
  WipedScratch<kBlockBytes> keystream;
  for (std::uint32_t j = 0; j < blocks; ++j, input += kBlockBytes, output += kBlockBytes) {
    // Enciphered into a separate buffer, because the chain vector must keep the counter itself for
    // the increment.
    EncryptBlock(ChainVector_, keystream.data());
    IncrementCounter();
    std::memmove(output, input, kBlockBytes);
    XorInto(output, keystream.data(), kBlockBytes);
  }
  if (tail != 0) {
    EncryptBlock(ChainVector_, keystream.data());
    // A tail uses up a whole counter value and the rest of its keystream is dropped: 10 bytes
    // advance the counter by two, and the next call starts on a fresh block.
    IncrementCounter();
    std::memmove(output, input, tail);
    XorInto(output, keystream.data(), tail);
  }
}

void TBlockCipher64::DecryptCTR(const std::uint8_t* input, std::uint8_t* output,
                                std::uint32_t length) {
  TBlockCipher64::EncryptCTR(input, output, length);
}

}  // namespace velorna
