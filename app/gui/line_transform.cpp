// SPDX-License-Identifier: MIT
#include "app/gui/line_transform.h"

#include <QStringView>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/text_model.h"

namespace velorna {
namespace {

constexpr std::int16_t kNoByte = -1;

// The text model's byte for every UTF-16 code unit (none for surrogates: no character beyond
// U+FFFF has a byte), so that lines go from the document to bytes without passing through UTF-8.
const std::vector<std::int16_t>& ByteOfChar() {
  static const std::vector<std::int16_t> table = [] {
    std::vector<std::int16_t> bytes(0x10000, kNoByte);
    for (char32_t character = 0; character < 0x10000; ++character) {
      if (const std::optional<std::uint8_t> byte = CharToByte(character)) bytes[character] = *byte;
    }
    return bytes;
  }();
  return table;
}

// The text model's character for every byte; all of them lie below U+10000.
const std::array<char16_t, 256>& CharOfByte() {
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> characters{};
    for (std::size_t byte = 0; byte < characters.size(); ++byte) {
      characters[byte] = static_cast<char16_t>(ByteToChar(static_cast<std::uint8_t>(byte)));
    }
    return characters;
  }();
  return table;
}

[[noreturn]] void RefuseLine(QStringView line, std::size_t lineNumber, char16_t unit) {
  // The text model words the refusal, naming the line and the character.
  const QByteArray utf8 = line.toUtf8();
  TextToBytes(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
              lineNumber);
  // Only a lone surrogate half, which UTF-8 cannot carry, gets here.
  throw ETextModel("line " + std::to_string(lineNumber) + ": character U+" +
                   QString::number(unit, 16).toUpper().toStdString() + " has no Windows-1252 byte");
}

// A line to encode must have a byte for every character. A line to decode reads a character
// with none as '?', outside the Base64 alphabet like the character itself.
std::string LineBytes(QStringView line, std::size_t lineNumber, Direction direction) {
  const std::vector<std::int16_t>& byteOf = ByteOfChar();
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(line.size()));
  for (qsizetype index = 0; index < line.size(); ++index) {
    const char16_t unit = line[index].unicode();
    if (byteOf[unit] != kNoByte) {
      bytes += static_cast<char>(byteOf[unit]);
    } else if (direction == Direction::Encode) {
      RefuseLine(line, lineNumber, unit);
    } else {
      bytes += '?';
      // A character beyond U+FFFF is one character, so one '?'.
      if (QChar::isHighSurrogate(unit) && index + 1 < line.size() &&
          line[index + 1].isLowSurrogate()) {
        ++index;
      }
    }
  }
  return bytes;
}

void AppendAsText(const std::string& bytes, QString& text) {
  const std::array<char16_t, 256>& charOf = CharOfByte();
  const qsizetype start = text.size();
  text.resize(start + static_cast<qsizetype>(bytes.size()));
  char16_t* out = reinterpret_cast<char16_t*>(text.data()) + start;
  for (const char byte : bytes) *out++ = charOf[static_cast<std::uint8_t>(byte)];
}

}  // namespace

std::optional<QString> TransformLines(const QString& text, const std::string& passphrase,
                                      Direction direction) {
  // The line list: every line without its break, except a last line that is empty.
  std::vector<std::string> lines;
  for (qsizetype start = 0; start < text.size();) {
    qsizetype end = text.indexOf(u'\n', start);
    if (end < 0) end = text.size();
    lines.push_back(
        LineBytes(QStringView(text).sliced(start, end - start), lines.size() + 1, direction));
    start = end + 1;
  }
  if (lines.empty()) return std::nullopt;
  const bool lastLineHasBreak = text.endsWith(u'\n');

  LineCodec codec(passphrase, direction);
  std::string transformed;  // reused from line to line
  QString result;
  const auto lineCount = static_cast<qsizetype>(lines.size());
  result.reserve(direction == Direction::Encode ? text.size() / 3 * 4 + 4 * lineCount
                                                : text.size());
  for (std::size_t index = 0; index < lines.size(); ++index) {
    codec.Transform(lines[index], transformed);
    AppendAsText(transformed, result);
    if (index + 1 < lines.size() || lastLineHasBreak) result += u'\n';
  }
  return result;
}

}  // namespace velorna
