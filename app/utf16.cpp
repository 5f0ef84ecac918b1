// SPDX-License-Identifier: MIT
#include "app/utf16.h"

#include <cstdint>

namespace velorna {

DecodedCharacter DecodeUtf8At(std::string_view text, std::size_t position) {
  const auto byteAt = [&](std::size_t i) { return static_cast<std::uint8_t>(text[position + i]); };
  const std::uint8_t lead = byteAt(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t character = 0;
  // The second byte's range excludes overlong forms, surrogates and what lies past U+10FFFF
  // (RFC 3629), so that a sequence is known bad at its first wrong byte.
  std::uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, character = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, character = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, character = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {kReplacementCharacter, 1};
  }
  for (std::size_t i = 1; i < length; ++i) {
    // The bytes read so far are one invalid part: the byte that breaks it starts the next.
    if (position + i >= text.size() || byteAt(i) < low || byteAt(i) > high) {
      return {kReplacementCharacter, i};
    }
    character = (character << 6) | (byteAt(i) & 0x3F);
    low = 0x80, high = 0xBF;
  }
  return {character, length};
}

std::size_t IncompleteUtf8Tail(std::string_view utf8) {
  for (std::size_t back = 1; back <= 3 && back <= utf8.size(); ++back) {
    const std::size_t start = utf8.size() - back;
    const std::uint8_t lead = static_cast<std::uint8_t>(utf8[start]);
    if ((lead & 0xC0) == 0x80) continue;  // a continuation byte
    const std::size_t length = lead >= 0xF5   ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC2 ? 2
                                              : 1;
    // A valid beginning that the end cuts decodes as one invalid part of all the bytes there.
    const bool cut = length > back && DecodeUtf8At(utf8, start).length == back;
    return cut ? back : 0;
  }
  return 0;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string utf16;
  utf16.reserve(utf8.size());
  AppendUtf8AsUtf16(utf8, utf16);
  return utf16;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string utf8;
  utf8.reserve(utf16.size());
  AppendUtf16AsUtf8(utf16, utf8);
  return utf8;
}

}  // namespace velorna
