// SPDX-License-Identifier: MIT
// The one container type for copies of a passphrase, key or digest outside the framework's own
// state. Its allocator wipes every block before releasing it, so growth, moves and exceptions
// leave no secret in freed memory; SecretString also wipes the buffer a short string keeps inside
// the object, which is released without any allocator call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "crypto/secure_wipe.h"

namespace velorna {

template <class T>
class WipingAllocator {
 public:
  using value_type = T;

  WipingAllocator() noexcept = default;
  template <class U>
  WipingAllocator(const WipingAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) { return std::allocator<T>().allocate(count); }
  void deallocate(T* memory, std::size_t count) noexcept {
    SecureFill(memory, 0, count * sizeof(T));
    std::allocator<T>().deallocate(memory, count);
  }

  template <class U>
  bool operator==(const WipingAllocator<U>&) const noexcept {
    return true;
  }
};

using SecretBytes = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;

using SecretStringBase = std::basic_string<char, std::char_traits<char>, WipingAllocator<char>>;

// A std::string in all but its release. Reads as a std::string_view, so it goes straight to
// LineCodec and InitializeFromPassphrase without a plain copy.
class SecretString : public SecretStringBase {
 public:
  using SecretStringBase::SecretStringBase;
  using SecretStringBase::operator=;
  SecretString() = default;
  SecretString(const SecretString&) = default;
  SecretString(SecretString&&) noexcept = default;
  SecretString& operator=(const SecretString&) = default;
  SecretString& operator=(SecretString&&) noexcept = default;
  ~SecretString() { SecureFill(data(), 0, capacity()); }
};

}  // namespace velorna
