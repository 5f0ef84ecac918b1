// SPDX-License-Identifier: MIT
// A large read-only input that costs nothing: an anonymous mapping that reserves no memory and
// whose pages, read as zeros, are never written. For the tests that hand the framework more than
// its 32-bit counts can carry (POSIX only).
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <string_view>

namespace velorna::test {

class UntouchedMapping {
 public:
  explicit UntouchedMapping(std::size_t size) : size_(size) {
    memory_ = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  }
  ~UntouchedMapping() {
    if (memory_ != MAP_FAILED) munmap(memory_, size_);
  }
  UntouchedMapping(const UntouchedMapping&) = delete;
  UntouchedMapping& operator=(const UntouchedMapping&) = delete;

  bool ok() const { return memory_ != MAP_FAILED; }
  // The first `count` units of the mapping.
  template <class Char = char>
  std::basic_string_view<Char> Prefix(std::size_t count) const {
    return std::basic_string_view<Char>(static_cast<const Char*>(memory_), count);
  }

 private:
  std::size_t size_;
  void* memory_;
};

}  // namespace velorna::test
