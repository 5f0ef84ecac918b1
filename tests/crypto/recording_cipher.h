// SPDX-License-Identifier: MIT
// A cipher that records what the cipher base asks of it, for the tests of the base.
#pragma once

#include <cstdint>
#include <vector>

#include "crypto/crypt_base.h"

namespace velorna::test {

// What a recording cipher saw: its Wipe calls, the last key loaded, and its destruction.
struct CipherLog {
  int wipes = 0;
  int destroyed = 0;
  std::uint32_t keySize = 0;
  std::vector<std::uint8_t> key;
};

// A cipher with a chosen key-size limit that records what the base asks of it. It follows the
// framework's lifetime rule (creation ends with Wipe; destruction wipes when initialised).
class RecordingCipher : public TCipher {
 public:
  RecordingCipher(std::int32_t maxKeySize, CipherLog& log, TComponent* owner = nullptr)
      : TCipher(owner), maxKeySize_(maxKeySize), log_(log) {
    Wipe();
    log_.wipes = 0;
  }
  ~RecordingCipher() override {
    if (IsInitialized()) Wipe();
    ++log_.destroyed;
  }

  std::int32_t MaxKeySize() const override { return maxKeySize_; }

  void Initialize(const std::uint8_t* key, std::uint32_t size,
                  const std::uint8_t* initVector = nullptr) override {
    TCipher::Initialize(key, size, initVector);
    log_.keySize = size;
    log_.key.assign(key, key + size / 8);
  }
  void Wipe() override {
    ++log_.wipes;
    TCipher::Wipe();
  }

 private:
  std::int32_t maxKeySize_;
  CipherLog& log_;
};

}  // namespace velorna::test
