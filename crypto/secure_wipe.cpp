#include "crypto/secure_wipe.h"

namespace velorna {

void SecureFill(void* memory, std::uint8_t value, std::size_t count) {
  // Volatile stores are observable behaviour, so they survive dead-store elimination; the barrier
  // stops the optimiser from reasoning about the memory after the loop.
  volatile std::uint8_t* bytes = static_cast<volatile std::uint8_t*>(memory);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = value;
  __asm__ __volatile__("" : : "r"(memory) : "memory");
}

}  // namespace velorna
