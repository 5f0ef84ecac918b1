// SPDX-License-Identifier: MIT
#include "crypto/secure_wipe.h"

#include <cstring>

namespace velorna {

void SecureFill(void* memory, std::uint8_t value, std::size_t count) {
  std::memset(memory, value, count);
  // The empty asm claims to read the memory, so the fill cannot be dropped as a dead store, even
  // right before the memory is released.
  __asm__ __volatile__("" : : "r"(memory) : "memory");
}

}  // namespace velorna
