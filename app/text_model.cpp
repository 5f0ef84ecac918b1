// SPDX-License-Identifier: MIT
#include "app/text_model.h"

#include <array>
#include <cstdio>
#include <utility>
#include <vector>

namespace velorna {

namespace {

constexpr char32_t kControlPictures = 0x2400;  // U+2400..U+241F picture 0x00..0x1F
constexpr char32_t kDeletePicture = 0x2421;
constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kDelete = 0x7F;
constexpr char kSubstitute = '?';

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined map to the C1
// control of the same value, as Windows itself converts them, so they too round-trip.
// clang-format off
constexpr std::array<char32_t, 32> kHighSpecials = {
  0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

void AppendUtf8(char32_t character, std::string& out) {
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    out += static_cast<char>(0xC0 | (character >> 6));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {  // every character of this model lies below U+10000
    out += static_cast<char>(0xE0 | (character >> 12));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
}

// Decodes one well-formed UTF-8 sequence (RFC 3629: no overlong forms, no surrogates, nothing
// above U+10FFFF) at text[position]; returns its length, or 0 when the bytes there are invalid.
std::size_t DecodeUtf8(std::string_view text, std::size_t position, char32_t& character) {
  const auto byteAt = [&](std::size_t i) { return static_cast<std::uint8_t>(text[position + i]); };
  const std::uint8_t lead = byteAt(0);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    character = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, character = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, character = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, character = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() - position < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byteAt(i) & 0xC0) != 0x80) return 0;
    character = (character << 6) | (byteAt(i) & 0x3F);
  }
  if (character < minimum || character > 0x10FFFF) return 0;
  if (character >= 0xD800 && character <= 0xDFFF) return 0;
  return length;
}

// Appends the run of ASCII bytes at text[position] as it is (their own bytes) and returns where
// the run ends: most text is ASCII, and this spares it the character-by-character way.
template <class String>
std::size_t AppendAsciiRun(std::string_view text, std::size_t position, String& bytes) {
  std::size_t end = position;
  while (end < text.size() && static_cast<std::uint8_t>(text[end]) < 0x80) ++end;
  bytes.append(text.data() + position, end - position);
  return end;
}

constexpr std::int16_t kNoByte = -1;

// The byte of every UTF-16 code unit (none for surrogate halves), built once from CharToByte so
// that long texts convert by table lookup.
const std::vector<std::int16_t>& ByteOfUnit() {
  static const std::vector<std::int16_t> table = [] {
    std::vector<std::int16_t> bytes(0x10000, kNoByte);
    for (char32_t unit = 0; unit < bytes.size(); ++unit) {
      if (const std::optional<std::uint8_t> byte = CharToByte(unit)) bytes[unit] = *byte;
    }
    return bytes;
  }();
  return table;
}

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The character at text[position] and its length in code units; a lone half is itself.
std::pair<char32_t, std::size_t> DecodeUtf16(std::u16string_view text, std::size_t position) {
  const char16_t unit = text[position];
  if (IsHighSurrogate(unit) && position + 1 < text.size() && IsLowSurrogate(text[position + 1])) {
    const char32_t high = unit - 0xD800, low = text[position + 1] - 0xDC00;
    return {0x10000 + (high << 10) + low, 2};
  }
  return {unit, 1};
}

// Converts into any string of char: a line of text, or a passphrase in its wiping container.
template <class Bytes>
std::optional<UnencodableCharacter> AppendUtf16AsBytesTo(std::u16string_view text, Bytes& bytes) {
  const std::vector<std::int16_t>& byteOf = ByteOfUnit();
  const std::size_t start = bytes.size();
  bytes.resize(start + text.size());
  char* out = bytes.data() + start;
  for (std::size_t position = 0; position < text.size(); ++position) {
    const std::int16_t byte = byteOf[text[position]];
    if (byte == kNoByte) {
      bytes.resize(static_cast<std::size_t>(out - bytes.data()));
      const auto [character, length] = DecodeUtf16(text, position);
      return UnencodableCharacter{0, character, position, length};
    }
    *out++ = static_cast<char>(byte);
  }
  return std::nullopt;
}

}  // namespace

ETextModel::ETextModel(const UnencodableCharacter& where)
    : Exception(RefusalMessage("line " + std::to_string(where.lineNumber), where.character)),
      unencodable_(where) {}

std::string CodePointName(char32_t character) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
  return name;
}

std::string RefusalMessage(std::string_view where, char32_t character) {
  return std::string(where) + ": character " + CodePointName(character) +
         " has no Windows-1252 byte";
}

char32_t ByteToChar(std::uint8_t byte) {
  if (byte < 0x20 && byte != kTab) return kControlPictures + byte;
  if (byte == kDelete) return kDeletePicture;
  if (byte >= 0x80 && byte <= 0x9F) return kHighSpecials[byte - 0x80];
  return byte;
}

std::optional<std::uint8_t> CharToByte(char32_t character) {
  // Plain ASCII, controls included: a pasted control character means its own byte.
  if (character < 0x80) return static_cast<std::uint8_t>(character);
  if (character >= 0xA0 && character <= 0xFF) return static_cast<std::uint8_t>(character);
  if (character >= kControlPictures && character < kControlPictures + 0x20) {
    return static_cast<std::uint8_t>(character - kControlPictures);
  }
  if (character == kDeletePicture) return kDelete;
  for (std::size_t i = 0; i < kHighSpecials.size(); ++i) {
    if (kHighSpecials[i] == character) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

void AppendBytesAsText(std::string_view bytes, std::string& text) {
  for (const char byte : bytes) AppendUtf8(ByteToChar(static_cast<std::uint8_t>(byte)), text);
}

namespace {

// One conversion for plain strings and for containers of secrets (a passphrase): refused is
// called, and the conversion stops, at invalid UTF-8 (character 0) or a character with no byte.
template <class String, class Refused>
bool AppendTextAsBytesTo(std::string_view utf8, String& bytes, const Refused& refused) {
  std::size_t position = 0;
  while ((position = AppendAsciiRun(utf8, position, bytes)) < utf8.size()) {
    char32_t character = 0;
    const std::size_t length = DecodeUtf8(utf8, position, character);
    const std::optional<std::uint8_t> byte = length == 0 ? std::nullopt : CharToByte(character);
    if (!byte) {
      refused(position, length == 0 ? 0 : character);
      return false;
    }
    bytes += static_cast<char>(*byte);
    position += length;
  }
  return true;
}

}  // namespace

void AppendTextAsBytes(std::string_view utf8, std::string& bytes, std::string_view where) {
  AppendTextAsBytesTo(utf8, bytes, [where](std::size_t position, char32_t character) {
    if (character == 0) {
      throw ETextModel(std::string(where) + ": invalid UTF-8 at byte " +
                       std::to_string(position + 1));
    }
    throw ETextModel(RefusalMessage(where, character));
  });
}

bool AppendTextAsSecretBytes(std::string_view utf8, SecretString& bytes) {
  return AppendTextAsBytesTo(utf8, bytes, [](std::size_t, char32_t) {});
}

void AppendTextAsBytesForDecoding(std::string_view utf8, std::string& bytes) {
  std::size_t position = 0;
  while ((position = AppendAsciiRun(utf8, position, bytes)) < utf8.size()) {
    char32_t character = 0;
    const std::size_t length = DecodeUtf8(utf8, position, character);
    if (length == 0) {
      bytes += kSubstitute;
      ++position;
      continue;
    }
    const std::optional<std::uint8_t> byte = CharToByte(character);
    bytes += byte ? static_cast<char>(*byte) : kSubstitute;
    position += length;
  }
}

void AppendBytesAsUtf16(std::string_view bytes, std::u16string& text) {
  const std::size_t start = text.size();
  text.resize(start + bytes.size());
  char16_t* out = text.data() + start;
  // Every byte's character lies below U+10000: one code unit each.
  for (const char byte : bytes) *out++ = static_cast<char16_t>(ByteToChar(std::uint8_t(byte)));
}

std::optional<UnencodableCharacter> AppendUtf16AsBytes(std::u16string_view text,
                                                       std::string& bytes) {
  return AppendUtf16AsBytesTo(text, bytes);
}

bool AppendUtf16AsSecretBytes(std::u16string_view text, SecretString& bytes) {
  return !AppendUtf16AsBytesTo(text, bytes);
}

void AppendUtf16AsBytesForDecoding(std::u16string_view text, std::string& bytes) {
  const std::vector<std::int16_t>& byteOf = ByteOfUnit();
  for (std::size_t position = 0; position < text.size();) {
    const std::int16_t byte = byteOf[text[position]];
    if (byte != kNoByte) {
      bytes += static_cast<char>(byte);
      ++position;
    } else {
      bytes += kSubstitute;
      position += DecodeUtf16(text, position).second;
    }
  }
}

std::string BytesToText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  AppendBytesAsText(bytes, text);
  return text;
}

std::string TextToBytes(std::string_view utf8, std::size_t lineNumber) {
  std::string bytes;
  bytes.reserve(utf8.size());
  AppendTextAsBytes(utf8, bytes, "line " + std::to_string(lineNumber));
  return bytes;
}

std::string TextToBytesForDecoding(std::string_view utf8) {
  std::string bytes;
  bytes.reserve(utf8.size());
  AppendTextAsBytesForDecoding(utf8, bytes);
  return bytes;
}

void LowerCasePassphraseInPlace(std::span<char> bytes) {
  for (char& c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    const bool asciiCapital = byte >= 'A' && byte <= 'Z';
    const bool latinCapital = byte >= 0xC0 && byte <= 0xDE && byte != 0xD7;  // 0xD7: the sign x
    if (asciiCapital || latinCapital) {
      c = static_cast<char>(byte + 0x20);
    } else if (byte == 0x8A || byte == 0x8C || byte == 0x8E) {  // S, OE, Z with caron/ligature
      c = static_cast<char>(byte + 0x10);
    } else if (byte == 0x9F) {  // Y with diaeresis: its small letter sits at 0xFF
      c = static_cast<char>(0xFF);
    }
  }
}

std::string LowerCasePassphrase(std::string bytes) {
  LowerCasePassphraseInPlace(bytes);
  return bytes;
}

}  // namespace velorna
