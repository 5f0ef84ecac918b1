// SPDX-License-Identifier: MIT
// The abstract hash, cipher and block-cipher bases, their exceptions and XorInto.
//
// Lifetime rule for every class below: a class that overrides Wipe starts its destructor with
// `if (IsInitialized()) Wipe();`, and a new object is in the state Wipe leaves: the cipher classes
// end their constructors with Wipe() (their wiped tables are 0xFF bytes, not zero), while TSha1,
// whose wiped state is all zero, gets it from its members' initialisers. Inside a constructor or
// destructor that call reaches the class's own override, so the destruction of an initialised
// object runs the most derived Wipe once (the bases then find the flag cleared).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/component.h"

namespace velorna {

class EHash : public Exception {
 public:
  using Exception::Exception;
};

class ECipher : public Exception {
 public:
  using Exception::Exception;
};

class EBlockCipher : public ECipher {
 public:
  using ECipher::ECipher;
};

inline constexpr const char* kMsgInvalidKeySize = "Invalid key size";
inline constexpr const char* kMsgDigestMemory =
    "Unable to allocate sufficient memory for hash digest";
inline constexpr const char* kMsgCipherNotInitialized = "Cipher not initialized";
inline constexpr const char* kMsgHashNotInitialized = "Hash not initialized";

// destination[i] ^= source[i] for i = 0 .. count-1, first byte to last.
void XorInto(std::uint8_t* destination, const std::uint8_t* source, std::uint32_t count);

// ---------------------------------------------------------------------------------------------
// Hashes

class THash : public TComponent {
 public:
  explicit THash(TComponent* owner = nullptr);
  ~THash() override;

  // Class-level queries, answerable without an object.
  static std::int32_t QueryId();
  static std::string QueryAlgorithm();
  static std::int32_t QueryHashSize();
  static bool RunSelfTest();

  // Published properties: read the object's class queries; writes are accepted and discarded.
  virtual std::int32_t Id() const { return QueryId(); }
  virtual std::string Algorithm() const { return QueryAlgorithm(); }
  virtual std::int32_t HashSize() const { return QueryHashSize(); }
  void SetId(std::int32_t) {}
  void SetAlgorithm(const std::string&) {}
  void SetHashSize(std::int32_t) {}

  bool IsInitialized() const { return IsInitialized_; }

  virtual void Initialize() {}
  virtual void Finish(std::uint8_t* digest);
  virtual void Wipe() {}
  virtual void AddData(const std::uint8_t* buffer, std::uint32_t length);
  void AddText(std::string_view text);

 protected:
  bool IsInitialized_ = false;
};

// What InitializeFromPassphrase needs of a hash class: its digest size and a factory.
struct THashClass {
  std::int32_t (*QueryId)();
  std::string (*QueryAlgorithm)();
  std::int32_t (*QueryHashSize)();
  bool (*RunSelfTest)();
  THash* (*Create)(TComponent* owner);
};

template <class Hash>
const THashClass& HashClassOf() {
  static const THashClass hashClass{&Hash::QueryId, &Hash::QueryAlgorithm, &Hash::QueryHashSize,
                                    &Hash::RunSelfTest,
                                    [](TComponent* owner) -> THash* { return new Hash(owner); }};
  return hashClass;
}

// ---------------------------------------------------------------------------------------------
// Ciphers

class TCipher : public TComponent {
 public:
  explicit TCipher(TComponent* owner = nullptr);
  ~TCipher() override;

  static std::int32_t QueryId();
  static std::string QueryAlgorithm();
  static std::int32_t QueryMaxKeySize();
  static bool RunSelfTest();

  virtual std::int32_t Id() const { return QueryId(); }
  virtual std::string Algorithm() const { return QueryAlgorithm(); }
  virtual std::int32_t MaxKeySize() const { return QueryMaxKeySize(); }
  void SetId(std::int32_t) {}
  void SetAlgorithm(const std::string&) {}
  void SetMaxKeySize(std::int32_t) {}

  bool IsInitialized() const { return IsInitialized_; }

  // key: size / 8 whole bytes; size in bits; initVector: one block, or nullptr.
  virtual void Initialize(const std::uint8_t* key, std::uint32_t size,
                          const std::uint8_t* initVector = nullptr);
  void InitializeFromPassphrase(std::string_view passphrase, const THashClass& hashClass);
  virtual void Wipe();
  virtual void Restart() {}
  virtual void EncryptBuffer(const std::uint8_t* input, std::uint8_t* output, std::uint32_t length);
  virtual void DecryptBuffer(const std::uint8_t* input, std::uint8_t* output, std::uint32_t length);
  // The text operations into a caller's buffer: `result` becomes the Base64 cipher text of `text`,
  // or the plain text of the Base64 `text`, keeping its capacity, so that a run of lines costs no
  // allocation per line. After an exception its contents are unspecified.
  virtual void EncryptText(std::string_view text, std::string& result);
  virtual void DecryptText(std::string_view text, std::string& result);
  // The same, returned.
  std::string EncryptText(const std::string& text);
  std::string DecryptText(const std::string& text);

 protected:
  bool IsInitialized_ = false;
};

// ---------------------------------------------------------------------------------------------
// Block ciphers

enum TCipherMode : std::uint8_t { cmCBC, cmCFB8bit, cmCFBblock, cmOFB, cmCTR };

class TBlockCipher : public TCipher {
 public:
  explicit TBlockCipher(TComponent* owner = nullptr);

  static std::int32_t QueryBlockSize();
  virtual std::int32_t BlockSize() const { return QueryBlockSize(); }
  void SetBlockSize(std::int32_t) {}

  TCipherMode CipherMode() const { return CipherMode_; }
  void SetCipherMode(TCipherMode mode) { CipherMode_ = mode; }

  void EncryptBuffer(const std::uint8_t* input, std::uint8_t* output,
                     std::uint32_t length) override;
  void DecryptBuffer(const std::uint8_t* input, std::uint8_t* output,
                     std::uint32_t length) override;
  // Always 8-bit CFB, whatever CipherMode holds.
  using TCipher::DecryptText;
  using TCipher::EncryptText;
  void EncryptText(std::string_view text, std::string& result) override;
  void DecryptText(std::string_view text, std::string& result) override;

  virtual void ExpandKey(const std::uint8_t* key, std::uint32_t size);
  virtual void LoadIV(const std::uint8_t* initVector);
  virtual void ReadIV(std::uint8_t* chainVector);
  virtual void EncryptBlock(const std::uint8_t* input, std::uint8_t* output);
  virtual void DecryptBlock(const std::uint8_t* input, std::uint8_t* output);

  virtual void EncryptCBC(const std::uint8_t* input, std::uint8_t* output, std::uint32_t length);
  virtual void DecryptCBC(const std::uint8_t* input, std::uint8_t* output, std::uint32_t length);
  virtual void EncryptCFB8bit(const std::uint8_t* input, std::uint8_t* output,
                              std::uint32_t length);
  virtual void DecryptCFB8bit(const std::uint8_t* input, std::uint8_t* output,
                              std::uint32_t length);
  virtual void EncryptCFBblock(const std::uint8_t* input, std::uint8_t* output,
                               std::uint32_t length);
  virtual void DecryptCFBblock(const std::uint8_t* input, std::uint8_t* output,
                               std::uint32_t length);
  virtual void EncryptOFB(const std::uint8_t* input, std::uint8_t* output, std::uint32_t length);
  virtual void DecryptOFB(const std::uint8_t* input, std::uint8_t* output, std::uint32_t length);
  virtual void EncryptCTR(const std::uint8_t* input, std::uint8_t* output, std::uint32_t length);
  virtual void DecryptCTR(const std::uint8_t* input, std::uint8_t* output, std::uint32_t length);

 private:
  TCipherMode CipherMode_ = cmCBC;
};

}  // namespace velorna
