// SPDX-License-Identifier: MIT
// The framework counts bytes in 32-bit integers; a larger size must be refused, never cut to its
// low bits. Every narrowing of a size to such a count goes through CheckedCount.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "crypto/component.h"

namespace velorna {

// A size above what one call of the framework can take.
class ETooLongForOneCall : public Exception {
 public:
  using Exception::Exception;
};

// Raises ETooLongForOneCall: "<what> of <size> bytes is too long for one call".
[[noreturn]] void ThrowTooLongForOneCall(const char* what, std::size_t size);

// `size` as a Count, when it is at most `limit` (by default Count's largest value).
template <class Count>
Count CheckedCount(
    std::size_t size, const char* what,
    std::size_t limit = static_cast<std::size_t>(std::numeric_limits<Count>::max())) {
  static_assert(std::numeric_limits<Count>::is_integer);
  if (size > limit || size > static_cast<std::size_t>(std::numeric_limits<Count>::max())) {
    ThrowTooLongForOneCall(what, size);
  }
  return static_cast<Count>(size);
}

}  // namespace velorna
