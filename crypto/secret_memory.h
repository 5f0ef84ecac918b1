// SPDX-License-Identifier: MIT
// The one container type for copies of a passphrase, key or digest outside the framework's own
// state. Its allocator wipes every block before releasing it, so growth, moves and exceptions
// leave no secret in freed memory; the strings also wipe the buffer a short string keeps inside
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

// A std::basic_string in all but its release. SecretString reads as a std::string_view, so it goes
// straight to LineCodec and InitializeFromPassphrase without a plain copy; SecretU16String holds a
// passphrase as a window's text, before it becomes bytes.
template <class Char>
class BasicSecretString
    : public std::basic_string<Char, std::char_traits<Char>, WipingAllocator<Char>> {
  using Base = std::basic_string<Char, std::char_traits<Char>, WipingAllocator<Char>>;

 public:
  using Base::Base;
  using Base::operator=;
  BasicSecretString() = default;
  BasicSecretString(const BasicSecretString&) = default;
  BasicSecretString(BasicSecretString&&) noexcept = default;
  BasicSecretString& operator=(const BasicSecretString&) = default;
  BasicSecretString& operator=(BasicSecretString&&) noexcept = default;
  ~BasicSecretString() { SecureFill(this->data(), 0, this->capacity() * sizeof(Char)); }
};

using SecretString = BasicSecretString<char>;
using SecretU16String = BasicSecretString<char16_t>;

}  // namespace velorna
