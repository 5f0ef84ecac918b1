// SPDX-License-Identifier: MIT
// Base64 (RFC 4648 alphabet, "=" pads) with the fixed decoding rules for damaged text: characters
// outside the alphabet keep their slot's earlier value, only slots 2 and 3 are tested for a pad,
// pads do not end the decoding, and 1 to 3 trailing characters are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace velorna {

// The largest input of each direction whose count, and the count of what it gives, fit the signed
// 32-bit counts below; the text forms refuse more with ETooLongForOneCall, and so does
// Base64EncodeBytes, whose result would not fit.
inline constexpr std::size_t kBase64MaxBytes = std::numeric_limits<std::int32_t>::max() / 4 * 3;
inline constexpr std::size_t kBase64MaxChars = std::numeric_limits<std::int32_t>::max();

// Writes ((size + 2) / 3) * 4 characters; returns that count.
std::int32_t Base64EncodeBytes(const std::uint8_t* input, char* output, std::int32_t size);
// Writes at most (size / 4) * 3 bytes; returns the count written.
std::int32_t Base64DecodeBytes(const char* input, std::uint8_t* output, std::int32_t size);

// The values a character outside the alphabet falls back on, one per place in a group. A text
// decoded in runs of whole groups, each run starting from the slots the one before left, gives
// what one call over the whole text gives.
struct Base64DecoderSlots {
  std::uint8_t value[4] = {0, 0, 0, 0};
};
std::int32_t Base64DecodeBytes(const char* input, std::uint8_t* output, std::int32_t size,
                               Base64DecoderSlots& slots);
std::string Base64EncodeText(std::string_view bytes);
std::string Base64DecodeText(std::string_view text);
// Base64DecodeText into a caller's buffer, which keeps its capacity.
void Base64DecodeInto(std::string_view text, std::string& bytes);

// The characters that `bytes` bytes encode to.
constexpr std::size_t Base64EncodedLength(std::size_t bytes) {
  return (bytes + 2) / 3 * 4;
}

}  // namespace velorna
