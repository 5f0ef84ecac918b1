// SPDX-License-Identifier: MIT
#include "crypto/base64.h"

#include <cstring>

#include "crypto/checked_count.h"

namespace velorna {

namespace {

constexpr char kAlphabet[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kPad = 0xFF;
constexpr std::uint8_t kNoValue = 0xFE;  // outside the alphabet: the slot keeps its value

// Value of every byte as a decoder slot input, built once at compile time.
constexpr auto kDecodeTable = [] {
  struct Table {
    std::uint8_t value[256];
  } table{};
  for (auto& v : table.value) v = kNoValue;
  for (int i = 0; i < 64; ++i) table.value[static_cast<std::uint8_t>(kAlphabet[i])] = i;
  table.value[static_cast<std::uint8_t>('=')] = kPad;
  return table;
}();

// Each character's value already in place for its position in a group of four, and bit 31 set for
// a character that is not in the alphabet (pad or other), so one OR tells whether a group is plain.
constexpr auto kPlacedValues = [] {
  struct Table {
    std::uint32_t value[4][256];
  } table{};
  for (int c = 0; c < 256; ++c) {
    const std::uint32_t v = kDecodeTable.value[c];
    for (int j = 0; j < 4; ++j) table.value[j][c] = v < 64 ? v << (18 - 6 * j) : 0x80000000u;
  }
  return table;
}();

// The two characters of every 12-bit value, so that a group of 3 bytes takes two lookups.
constexpr auto kCharPairs = [] {
  struct Table {
    char pair[4096][2];
  } table{};
  for (int v = 0; v < 4096; ++v) {
    table.pair[v][0] = kAlphabet[v >> 6];
    table.pair[v][1] = kAlphabet[v & 63];
  }
  return table;
}();

}  // namespace

std::int32_t Base64EncodeBytes(const std::uint8_t* input, char* output, std::int32_t size) {
  if (size > static_cast<std::int32_t>(kBase64MaxBytes)) {
    ThrowTooLongForOneCall("Base64 input", static_cast<std::size_t>(size));
  }
  const std::int32_t whole = size / 3;
  const std::int32_t rest = size % 3;
  for (std::int32_t g = 0; g < whole; ++g, input += 3, output += 4) {
    const std::uint32_t group =
        (std::uint32_t{input[0]} << 16) | (std::uint32_t{input[1]} << 8) | std::uint32_t{input[2]};
    std::memcpy(output, kCharPairs.pair[group >> 12], 2);
    std::memcpy(output + 2, kCharPairs.pair[group & 0xFFF], 2);
  }
  if (rest == 1) {
    const std::uint8_t a = input[0];
    output[0] = kAlphabet[a >> 2];
    output[1] = kAlphabet[(a & 3) << 4];
    output[2] = '=';
    output[3] = '=';
  } else if (rest == 2) {
    const std::uint8_t a = input[0], b = input[1];
    output[0] = kAlphabet[a >> 2];
    output[1] = kAlphabet[((a & 3) << 4) | (b >> 4)];
    output[2] = kAlphabet[(b & 15) << 2];
    output[3] = '=';
  }
  return (size + 2) / 3 * 4;
}

std::int32_t Base64DecodeBytes(const char* input, std::uint8_t* output, std::int32_t size) {
  // Before the first group the slots start at 0.
  Base64DecoderSlots slots;
  return Base64DecodeBytes(input, output, size, slots);
}

std::int32_t Base64DecodeBytes(const char* input, std::uint8_t* output, std::int32_t size,
                               Base64DecoderSlots& slots) {
  const std::int32_t groups = size / 4;
  // The slots live across groups: a character outside the alphabet keeps the value set at the
  // same place in an earlier group.
  std::uint8_t* const slot = slots.value;
  // A plain group's slots are set only when a group that needs them follows: from its bits.
  bool slotsInBits = false;
  std::uint32_t lastBits = 0;
  const auto setSlotsFromBits = [&] {
    for (int j = 0; j < 4; ++j)
      slot[j] = static_cast<std::uint8_t>((lastBits >> (18 - 6 * j)) & 63);
    slotsInBits = false;
  };
  std::uint8_t* const start = output;
  for (std::int32_t g = 0; g < groups; ++g, input += 4) {
    const auto* chars = reinterpret_cast<const std::uint8_t*>(input);
    // The common case, four alphabet characters: the group gives 3 bytes and sets every slot.
    const std::uint32_t bits = kPlacedValues.value[0][chars[0]] | kPlacedValues.value[1][chars[1]] |
                               kPlacedValues.value[2][chars[2]] | kPlacedValues.value[3][chars[3]];
    if (bits < 0x80000000u) {
      output[0] = static_cast<std::uint8_t>(bits >> 16);
      output[1] = static_cast<std::uint8_t>(bits >> 8);
      output[2] = static_cast<std::uint8_t>(bits);
      output += 3;
      lastBits = bits;
      slotsInBits = true;
      continue;
    }
    if (slotsInBits) setSlotsFromBits();
    const std::uint8_t v0 = kDecodeTable.value[chars[0]], v1 = kDecodeTable.value[chars[1]],
                       v2 = kDecodeTable.value[chars[2]], v3 = kDecodeTable.value[chars[3]];
    const std::uint8_t value[4] = {v0, v1, v2, v3};
    for (int j = 0; j < 4; ++j) {
      if (value[j] != kNoValue) slot[j] = value[j];
    }
    *output++ = static_cast<std::uint8_t>((slot[0] << 2) | (slot[1] >> 4));
    if (slot[2] == kPad) continue;
    *output++ = static_cast<std::uint8_t>((slot[1] << 4) | (slot[2] >> 2));
    if (slot[3] == kPad) continue;
    *output++ = static_cast<std::uint8_t>((slot[2] << 6) | slot[3]);
  }
  // The next run starts from the slots this one leaves.
  if (slotsInBits) setSlotsFromBits();
  return static_cast<std::int32_t>(output - start);
}

std::string Base64EncodeText(std::string_view bytes) {
  const auto size = CheckedCount<std::int32_t>(bytes.size(), "Base64 input", kBase64MaxBytes);
  std::string text(Base64EncodedLength(bytes.size()), '\0');
  Base64EncodeBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), text.data(), size);
  return text;
}

std::string Base64DecodeText(std::string_view text) {
  std::string bytes;
  Base64DecodeInto(text, bytes);
  return bytes;
}

void Base64DecodeInto(std::string_view text, std::string& bytes) {
  const auto size = CheckedCount<std::int32_t>(text.size(), "Base64 text", kBase64MaxChars);
  bytes.resize(text.size() / 4 * 3);
  const std::int32_t written =
      Base64DecodeBytes(text.data(), reinterpret_cast<std::uint8_t*>(bytes.data()), size);
  bytes.resize(static_cast<std::size_t>(written));
}

}  // namespace velorna
