// SPDX-License-Identifier: MIT
#include "crypto/crypt_base.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "crypto/base64.h"
#include "crypto/checked_count.h"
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

void THash::AddText(std::string_view text) {
  AddData(reinterpret_cast<const std::uint8_t*>(text.data()),
          CheckedCount<std::uint32_t>(text.size(), "hashed text"));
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

void TCipher::InitializeFromPassphrase(std::string_view passphrase, const THashClass& hashClass) {
  if (IsInitialized_) Wipe();
  try {
    const std::int32_t hashSize = hashClass.QueryHashSize();
    // A negative size, read as a count, would ask for an absurd buffer; it fails like an
    // allocation failure would, under the one message below.
    if (hashSize < 0) throw ECipher(kMsgDigestMemory);
    DigestBuffer digest(static_cast<std::size_t>(hashSize) / 8);
    {
      // The unique_ptr releases the hash on every way out; the cipher is its owner meanwhile, as
      // the framework creates its hashes.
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

namespace {

// Ciphers `text` a run at a time into a buffer on the stack and writes each run's Base64 into
// `result`: no buffer the size of the text is needed. A run is whole Base64 groups and whole
// blocks, and a cipher's buffer operations carry their chain from call to call, so the cipher text
// is what one call over the whole text gives. There is always at least one call, so a cipher
// without a key refuses even an empty text.
template <class CipherRun>
void EncipherToBase64(std::string_view text, std::string& result, CipherRun cipherRun) {
  const auto length = CheckedCount<std::uint32_t>(text.size(), "text", kBase64MaxBytes);
  constexpr std::uint32_t kRun = 3 * 8 * 64;
  std::uint8_t cipherBytes[kRun];
  const auto* input = reinterpret_cast<const std::uint8_t*>(text.data());
  std::uint32_t done = 0;
  do {
    const std::uint32_t count = std::min(length - done, kRun);
    // A cipher whose buffer operation writes nothing gives the Base64 of zero bytes.
    std::memset(cipherBytes, 0, count);
    cipherRun(input + done, cipherBytes, count);
    if (done == 0) result.resize(Base64EncodedLength(length));
    Base64EncodeBytes(cipherBytes, result.data() + done / 3 * 4, static_cast<std::int32_t>(count));
    done += count;
  } while (done < length);
}

// Decodes the whole text in one call (the decoder's slots run across its groups) into `result`,
// then deciphers it there.
template <class DecipherRun>
void DecipherFromBase64(std::string_view text, std::string& result, DecipherRun decipherRun) {
  Base64DecodeInto(text, result);
  auto* bytes = reinterpret_cast<std::uint8_t*>(result.data());
  decipherRun(bytes, bytes, CheckedCount<std::uint32_t>(result.size(), "text"));
}

}  // namespace

void TCipher::EncryptText(std::string_view text, std::string& result) {
  EncipherToBase64(text, result, [this](auto... run) { EncryptBuffer(run...); });
}

void TCipher::DecryptText(std::string_view text, std::string& result) {
  DecipherFromBase64(text, result, [this](auto... run) { DecryptBuffer(run...); });
}

std::string TCipher::EncryptText(const std::string& text) {
  std::string result;
  EncryptText(std::string_view(text), result);
  return result;
}

std::string TCipher::DecryptText(const std::string& text) {
  std::string result;
  DecryptText(std::string_view(text), result);
  return result;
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

void TBlockCipher::EncryptText(std::string_view text, std::string& result) {
  EncipherToBase64(text, result, [this](auto... run) { EncryptCFB8bit(run...); });
}

void TBlockCipher::DecryptText(std::string_view text, std::string& result) {
  DecipherFromBase64(text, result, [this](auto... run) { DecryptCFB8bit(run...); });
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
