// SPDX-License-Identifier: MIT
// The one UTF-8 <-> UTF-16 converter: for every Windows call (names, the environment, the console,
// the window's messages) and for UTF-16 text files on every system. It is plain C++ rather than
// the system's MultiByteToWideChar, so it has no int-sized limit, converts straight into the
// wiping containers of secrets, and is tested on every machine. An invalid sequence (a lone
// surrogate half, a bad UTF-8 byte) becomes U+FFFD, one for each maximal invalid part, as
// Windows' own converter does: text is never cut short or refused here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velorna {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct DecodedCharacter {
  char32_t character = 0;
  std::size_t length = 0;  // in code units, at least 1
};

// The character starting at text[position] (position < text.size()).
DecodedCharacter DecodeUtf8At(std::string_view text, std::size_t position);

template <class Unit>
DecodedCharacter DecodeUtf16At(std::basic_string_view<Unit> text, std::size_t position) {
  static_assert(sizeof(Unit) == 2, "UTF-16 code units");
  const char32_t unit = static_cast<char16_t>(text[position]);
  if (unit < 0xD800 || unit > 0xDFFF) return {unit, 1};
  if (unit <= 0xDBFF && position + 1 < text.size()) {
    const char32_t next = static_cast<char16_t>(text[position + 1]);
    if (next >= 0xDC00 && next <= 0xDFFF)
      return {0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00), 2};
  }
  return {kReplacementCharacter, 1};
}

template <class Utf8String>
void AppendCharacterAsUtf8(char32_t character, Utf8String& utf8) {
  using Unit = typename Utf8String::value_type;
  if (character < 0x80) {
    utf8.push_back(static_cast<Unit>(character));
  } else if (character < 0x800) {
    utf8.push_back(static_cast<Unit>(0xC0 | (character >> 6)));
    utf8.push_back(static_cast<Unit>(0x80 | (character & 0x3F)));
  } else if (character < 0x10000) {
    utf8.push_back(static_cast<Unit>(0xE0 | (character >> 12)));
    utf8.push_back(static_cast<Unit>(0x80 | ((character >> 6) & 0x3F)));
    utf8.push_back(static_cast<Unit>(0x80 | (character & 0x3F)));
  } else {
    utf8.push_back(static_cast<Unit>(0xF0 | (character >> 18)));
    utf8.push_back(static_cast<Unit>(0x80 | ((character >> 12) & 0x3F)));
    utf8.push_back(static_cast<Unit>(0x80 | ((character >> 6) & 0x3F)));
    utf8.push_back(static_cast<Unit>(0x80 | (character & 0x3F)));
  }
}

template <class Utf16String>
void AppendCharacterAsUtf16(char32_t character, Utf16String& utf16) {
  using Unit = typename Utf16String::value_type;
  static_assert(sizeof(Unit) == 2, "UTF-16 code units");
  if (character < 0x10000) {
    utf16.push_back(static_cast<Unit>(character));
  } else {
    utf16.push_back(static_cast<Unit>(0xD800 + ((character - 0x10000) >> 10)));
    utf16.push_back(static_cast<Unit>(0xDC00 + ((character - 0x10000) & 0x3FF)));
  }
}

// Appending forms, so that a secret converts into its wiping container with no plain copy, and
// Windows' wchar_t strings convert with no cast. Most text is ASCII, which takes the short way.
template <class Utf16String>
void AppendUtf8AsUtf16(std::string_view utf8, Utf16String& utf16) {
  for (std::size_t position = 0; position < utf8.size();) {
    if (static_cast<unsigned char>(utf8[position]) < 0x80) {
      utf16.push_back(static_cast<typename Utf16String::value_type>(utf8[position++]));
      continue;
    }
    const DecodedCharacter decoded = DecodeUtf8At(utf8, position);
    AppendCharacterAsUtf16(decoded.character, utf16);
    position += decoded.length;
  }
}

template <class Utf8String, class Unit>
void AppendUtf16AsUtf8(std::basic_string_view<Unit> utf16, Utf8String& utf8) {
  for (std::size_t position = 0; position < utf16.size();) {
    if (static_cast<char16_t>(utf16[position]) < 0x80) {
      utf8.push_back(static_cast<typename Utf8String::value_type>(utf16[position++]));
      continue;
    }
    const DecodedCharacter decoded = DecodeUtf16At(utf16, position);
    AppendCharacterAsUtf8(decoded.character, utf8);
    position += decoded.length;
  }
}

// How many bytes at the end of `utf8` begin a character that the next bytes may complete, so that
// a writer converting text in pieces keeps them for the next piece; 0 when it ends whole.
std::size_t IncompleteUtf8Tail(std::string_view utf8);

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace velorna
