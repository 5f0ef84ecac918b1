// SPDX-License-Identifier: MIT
#include "crypto/crypt_base.h"

#include <memory>
#include <vector>

#include "crypto/base64.h"
#include "crypto/crypt_ids.h"
#include "crypto/secure_wipe.h"

namespace velorna {

void XorInto(std::uint8_t* destination, const std::uint8_t* source, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) destination[i] ^= source[i];
}

// ---------------------------------------------------------------------------------------------
// THash

THash::THash(TComponent* owner) : TComponent(owner) {}

THash::~THash() {
  if (IsInitialized_) Wipe();
}

std::int32_t THash::QueryId() {
  return IdNone;
}
std::string THash::QueryAlgorithm() {
  return AlgorithmNone;
}
std::int32_t THash::QueryHashSize() {
  return -1;
}
bool THash::RunSelfTest() {
  return false;
}

void THash::Finish(std::uint8_t* /*digest*/) {}
void THash::AddData(const std::uint8_t* /*buffer*/, std::uint32_t /*length*/) {}

void THash::AddText(const std::string& text) {
  AddData(reinterpret_cast<const std::uint8_t*>(text.data()),
          static_cast<std::uint32_t>(text.size()));
}

// ---------------------------------------------------------------------------------------------
// TCipher

TCipher::TCipher(TComponent* owner) : TComponent(owner) {
  TCipher::Wipe();
}

TCipher::~TCipher() {
  if (IsInitialized_) Wipe();
}

std::int32_t TCipher::QueryId() {
  return IdNone;
}
std::string TCipher::QueryAlgorithm() {
  return AlgorithmNone;
}
std::int32_t TCipher::QueryMaxKeySize() {
  return -1;
}
bool TCipher::RunSelfTest() {
  return false;
}

void TCipher::Initialize(const std::uint8_t* /*key*/, std::uint32_t size,
                         const std::uint8_t* /*initVector*/) {
  if (IsInitialized_) Wipe();
  // Read unsigned, so a class answering -1 admits every nonzero multiple of 4.
  const auto limit = static_cast<std::uint32_t>(MaxKeySize());
  if (size == 0 || (size & 3) != 0 || size > limit) throw ECipher(kMsgInvalidKeySize);
  IsInitialized_ = true;
}

namespace {

// The digest buffer of a key derivation: overwritten with 0xFF on every way out.
class DigestBuffer {
 public:
  explicit DigestBuffer(std::size_t size) : bytes_(size) {}
  ~DigestBuffer() { SecureFill(bytes_.data(), 0xFF, bytes_.size()); }
  DigestBuffer(const DigestBuffer&) = delete;
  DigestBuffer& operator=(const DigestBuffer&) = delete;
  std::uint8_t* data() { return bytes_.data(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

void TCipher::InitializeFromPassphrase(const std::string& passphrase, const THashClass& hashClass) {
  if (IsInitialized_) Wipe();
  try {
    const std::int32_t hashSize = hashClass.QueryHashSize();
    // A negative size, read as a count, would ask for an absurd buffer; it fails like an
    // allocation failure would, under the one message below.
    if (hashSize < 0) throw ECipher(kMsgDigestMemory);
    DigestBuffer digest(static_cast<std::size_t>(hashSize) / 8);
    {
      // Owned by this cipher while it exists, so a failure inside still gets it released.
      std::unique_ptr<THash> hash(hashClass.Create(this));
      hash->Initialize();
      hash->AddText(passphrase);
      hash->Finish(digest.data());
    }
    const std::int32_t maxKeySize = MaxKeySize();
    const std::int32_t keySize = maxKeySize < hashSize ? maxKeySize : hashSize;
    Initialize(digest.data(), static_cast<std::uint32_t>(keySize), nullptr);
  } catch (...) {
    throw ECipher(kMsgDigestMemory);
  }
}

void TCipher::Wipe() {
  IsInitialized_ = false;
}

void TCipher::EncryptBuffer(const std::uint8_t*, std::uint8_t*, std::uint32_t) {}
void TCipher::DecryptBuffer(const std::uint8_t*, std::uint8_t*, std::uint32_t) {}

std::string TCipher::EncryptText(const std::string& text) {
  std::string output(text.size(), '\0');
  EncryptBuffer(reinterpret_cast<const std::uint8_t*>(text.data()),
                reinterpret_cast<std::uint8_t*>(output.data()),
                static_cast<std::uint32_t>(text.size()));
  return Base64EncodeText(output);
}

std::string TCipher::DecryptText(const std::string& text) {
  std::string output = Base64DecodeText(text);
  auto* bytes = reinterpret_cast<std::uint8_t*>(output.data());
  DecryptBuffer(bytes, bytes, static_cast<std::uint32_t>(output.size()));
  return output;
}

// ---------------------------------------------------------------------------------------------
// TBlockCipher

TBlockCipher::TBlockCipher(TComponent* owner) : TCipher(owner) {}

std::int32_t TBlockCipher::QueryBlockSize() {
  return -1;
}

void TBlockCipher::EncryptBuffer(const std::uint8_t* input, std::uint8_t* output,
                                 std::uint32_t length) {
  switch (CipherMode_) {
    case cmCBC:
      EncryptCBC(input, output, length);
      break;
    case cmCFB8bit:
      EncryptCFB8bit(input, output, length);
      break;
    case cmCFBblock:
      EncryptCFBblock(input, output, length);
      break;
    case cmOFB:
      EncryptOFB(input, output, length);
      break;
    case cmCTR:
      EncryptCTR(input, output, length);
      break;
  }
}

void TBlockCipher::DecryptBuffer(const std::uint8_t* input, std::uint8_t* output,
                                 std::uint32_t length) {
  switch (CipherMode_) {
    case cmCBC:
      DecryptCBC(input, output, length);
      break;
    case cmCFB8bit:
      DecryptCFB8bit(input, output, length);
      break;
    case cmCFBblock:
      DecryptCFBblock(input, output, length);
      break;
    case cmOFB:
      DecryptOFB(input, output, length);
      break;
    case cmCTR:
      DecryptCTR(input, output, length);
      break;
  }
}

std::string TBlockCipher::EncryptText(const std::string& text) {
  std::string output(text.size(), '\0');
  EncryptCFB8bit(reinterpret_cast<const std::uint8_t*>(text.data()),
                 reinterpret_cast<std::uint8_t*>(output.data()),
                 static_cast<std::uint32_t>(text.size()));
  return Base64EncodeText(output);
}

std::string TBlockCipher::DecryptText(const std::string& text) {
  std::string output = Base64DecodeText(text);
  auto* bytes = reinterpret_cast<std::uint8_t*>(output.data());
  DecryptCFB8bit(bytes, bytes, static_cast<std::uint32_t>(output.size()));
  return output;
}

void TBlockCipher::ExpandKey(const std::uint8_t*, std::uint32_t) {}
void TBlockCipher::LoadIV(const std::uint8_t*) {}
void TBlockCipher::ReadIV(std::uint8_t*) {}
void TBlockCipher::EncryptBlock(const std::uint8_t*, std::uint8_t*) {}
void TBlockCipher::DecryptBlock(const std::uint8_t*, std::uint8_t*) {}
void TBlockCipher::EncryptCBC(const std::uint8_t*, std::uint8_t*, std::uint32_t) {}
void TBlockCipher::DecryptCBC(const std::uint8_t*, std::uint8_t*, std::uint32_t) {}
void TBlockCipher::EncryptCFB8bit(const std::uint8_t*, std::uint8_t*, std::uint32_t) {}
void TBlockCipher::DecryptCFB8bit(const std::uint8_t*, std::uint8_t*, std::uint32_t) {}
void TBlockCipher::EncryptCFBblock(const std::uint8_t*, std::uint8_t*, std::uint32_t) {}
void TBlockCipher::DecryptCFBblock(const std::uint8_t*, std::uint8_t*, std::uint32_t) {}
void TBlockCipher::EncryptOFB(const std::uint8_t*, std::uint8_t*, std::uint32_t) {}
void TBlockCipher::DecryptOFB(const std::uint8_t*, std::uint8_t*, std::uint32_t) {}
void TBlockCipher::EncryptCTR(const std::uint8_t*, std::uint8_t*, std::uint32_t) {}
void TBlockCipher::DecryptCTR(const std::uint8_t*, std::uint8_t*, std::uint32_t) {}

}  // namespace velorna
