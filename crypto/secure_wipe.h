// SPDX-License-Identifier: MIT
// Erasure of key material that the compiler may not drop as a dead store.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velorna {

void SecureFill(void* memory, std::uint8_t value, std::size_t count);

// Stack scratch for keystream and other key-derived bytes, zeroed when it goes out of scope,
// whichever way: every chaining mode holds its keystream in one of these.
template <std::size_t kSize>
class WipedScratch {
 public:
  WipedScratch() = default;
  ~WipedScratch() { SecureFill(bytes_, 0, kSize); }
  WipedScratch(const WipedScratch&) = delete;
  WipedScratch& operator=(const WipedScratch&) = delete;

  std::uint8_t* data() { return bytes_; }
  std::uint8_t& operator[](std::size_t index) { return bytes_[index]; }

 private:
  std::uint8_t bytes_[kSize];
};

}  // namespace velorna
