// SPDX-License-Identifier: MIT
// A byte string holding a passphrase: it grows without leaving old copies behind and is
// overwritten when done, so the secret does not linger in freed memory.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "crypto/secure_wipe.h"

namespace velorna::cli {

class Secret {
 public:
  // Past the short-string buffer from the start, so that moving the string moves the heap block
  // instead of copying the bytes.
  Secret() { bytes_.reserve(kInitialCapacity); }
  ~Secret() { Wipe(); }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;

  void Append(char byte) {
    if (bytes_.size() == bytes_.capacity()) Grow(bytes_.capacity() * 2);
    bytes_ += byte;
  }
  void Append(std::string_view bytes) {
    if (bytes_.size() + bytes.size() > bytes_.capacity()) {
      Grow(std::max(bytes_.capacity() * 2, bytes_.size() + bytes.size()));
    }
    bytes_.append(bytes);
  }
  // Room for `size` bytes without a move; bytes appended up to it stay in place.
  void Reserve(std::size_t size) {
    if (size > bytes_.capacity()) Grow(size);
  }
  std::string& Bytes() { return bytes_; }
  void Wipe() {
    SecureFill(bytes_.data(), 0, bytes_.size());
    bytes_.clear();
  }

 private:
  static constexpr std::size_t kInitialCapacity = 64;

  void Grow(std::size_t capacity) {
    std::string larger;
    larger.reserve(capacity);
    larger = bytes_;  // fits the reserved block: no reallocation
    Wipe();
    bytes_.swap(larger);
  }

  std::string bytes_;
};

}  // namespace velorna::cli
