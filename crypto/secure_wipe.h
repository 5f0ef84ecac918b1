// SPDX-License-Identifier: MIT
// Erasure of key material that the compiler may not drop as a dead store.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velorna {

void SecureFill(void* memory, std::uint8_t value, std::size_t count);

}  // namespace velorna
