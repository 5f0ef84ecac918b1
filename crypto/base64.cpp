#include "crypto/base64.h"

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

}  // namespace

std::int32_t Base64EncodeBytes(const std::uint8_t* input, char* output, std::int32_t size) {
  const std::int32_t whole = size / 3;
  const std::int32_t rest = size % 3;
  for (std::int32_t g = 0; g < whole; ++g, input += 3, output += 4) {
    const std::uint8_t a = input[0], b = input[1], c = input[2];
    output[0] = kAlphabet[a >> 2];
    output[1] = kAlphabet[((a & 3) << 4) | (b >> 4)];
    output[2] = kAlphabet[((b & 15) << 2) | (c >> 6)];
    output[3] = kAlphabet[c & 63];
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
  const std::int32_t groups = size / 4;
  // The slots live for the whole call: a character outside the alphabet keeps the value set at the
  // same place in an earlier group. Before the first group they start at 0.
  std::uint8_t slot[4] = {0, 0, 0, 0};
  std::uint8_t* const start = output;
  for (std::int32_t g = 0; g < groups; ++g, input += 4) {
    for (int j = 0; j < 4; ++j) {
      const std::uint8_t value = kDecodeTable.value[static_cast<std::uint8_t>(input[j])];
      if (value != kNoValue) slot[j] = value;
    }
    *output++ = static_cast<std::uint8_t>((slot[0] << 2) | (slot[1] >> 4));
    if (slot[2] == kPad) continue;
    *output++ = static_cast<std::uint8_t>((slot[1] << 4) | (slot[2] >> 2));
    if (slot[3] == kPad) continue;
    *output++ = static_cast<std::uint8_t>((slot[2] << 6) | slot[3]);
  }
  return static_cast<std::int32_t>(output - start);
}

std::string Base64EncodeText(const std::string& bytes) {
  const auto size = static_cast<std::int32_t>(bytes.size());
  std::string text(static_cast<std::size_t>((size + 2) / 3 * 4), '\0');
  Base64EncodeBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), text.data(), size);
  return text;
}

std::string Base64DecodeText(const std::string& text) {
  const auto size = static_cast<std::int32_t>(text.size());
  std::string bytes(static_cast<std::size_t>(size / 4 * 3), '\0');
  const std::int32_t written =
      Base64DecodeBytes(text.data(), reinterpret_cast<std::uint8_t*>(bytes.data()), size);
  bytes.resize(static_cast<std::size_t>(written));
  return bytes;
}

}  // namespace velorna
