// SPDX-License-Identifier: MIT
// Base64 (RFC 4648 alphabet, "=" pads) with the fixed decoding rules for damaged text: characters
// outside the alphabet keep their slot's earlier value, only slots 2 and 3 are tested for a pad,
// pads do not end the decoding, and 1 to 3 trailing characters are ignored.
#pragma once

#include <cstdint>
#include <string>

namespace velorna {

// Writes ((size + 2) / 3) * 4 characters; returns that count.
std::int32_t Base64EncodeBytes(const std::uint8_t* input, char* output, std::int32_t size);
// Writes at most (size / 4) * 3 bytes; returns the count written.
std::int32_t Base64DecodeBytes(const char* input, std::uint8_t* output, std::int32_t size);
std::string Base64EncodeText(const std::string& bytes);
std::string Base64DecodeText(const std::string& text);

}  // namespace velorna
