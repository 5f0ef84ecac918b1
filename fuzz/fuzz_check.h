// SPDX-License-Identifier: MIT
// What the fuzz targets share: a check that survives NDEBUG (a failed one aborts, which libFuzzer
// and the replay runner both report as a crash) and a reader that carves an input into fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#define VELORNA_FUZZ_CHECK(condition)                                        \
  do {                                                                       \
    if (!(condition)) ::velorna::fuzz::Fail(#condition, __FILE__, __LINE__); \
  } while (false)

namespace velorna::fuzz {

[[noreturn]] inline void Fail(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  std::abort();
}

// Takes fields from the front of a fuzz input; past the end it yields zeros and empty strings, so
// every input, however short, is a valid case.
class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t TakeByte() { return position_ < size_ ? data_[position_++] : 0; }

  std::string TakeBytes(std::size_t count) {
    const std::size_t available = count < size_ - position_ ? count : size_ - position_;
    std::string bytes(reinterpret_cast<const char*>(data_ + position_), available);
    position_ += available;
    return bytes;
  }

  std::string TakeRest() { return TakeBytes(size_ - position_); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace velorna::fuzz
