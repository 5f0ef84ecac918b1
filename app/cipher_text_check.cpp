// SPDX-License-Identifier: MIT
#include "app/cipher_text_check.h"

#include <cstdint>
#include <optional>
#include <type_traits>

#include "app/line_splitter.h"

namespace velorna {
namespace {

// The character's value in the Base64 alphabet, or nothing (the pad included).
template <typename Char>
std::optional<unsigned> AlphabetValue(Char character) {
  const auto code = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Char>>(character));
  if (code >= 'A' && code <= 'Z') return code - 'A';
  if (code >= 'a' && code <= 'z') return code - 'a' + 26;
  if (code >= '0' && code <= '9') return code - '0' + 52;
  if (code == '+') return 62u;
  if (code == '/') return 63u;
  return std::nullopt;
}

template <typename Char>
bool IsWellFormed(std::basic_string_view<Char> line) {
  if (line.size() % 4 != 0) return false;  // the decoder drops a short last group
  // Pads: "xy==" or "xyz=" at the very end. Anywhere else a pad yields bytes the encoder never
  // writes, and a pad in place 0 or 1 enters the arithmetic as 0xFF.
  std::size_t pads = 0;
  if (!line.empty() && line.back() == Char('=')) {
    pads = line[line.size() - 2] == Char('=') ? 2 : 1;
  }
  unsigned last = 0;
  for (std::size_t i = 0; i < line.size() - pads; ++i) {
    const std::optional<unsigned> value = AlphabetValue(line[i]);
    if (!value) return false;  // outside the alphabet: its slot keeps an earlier value
    last = *value;
  }
  // The bits of the last character that no byte carries: the decoder drops them, so only zeros
  // give back this very line.
  if (pads == 2) return (last & 0x0F) == 0;
  if (pads == 1) return (last & 0x03) == 0;
  return true;
}

}  // namespace

bool IsWellFormedCipherLine(std::u16string_view line) {
  return IsWellFormed(line);
}

bool IsWellFormedCipherLine(std::string_view line) {
  return IsWellFormed(line);
}

MalformedLines FindMalformedLines(std::u16string_view text, std::size_t named) {
  MalformedLines found;
  std::size_t lineNumber = 0;
  for (std::u16string_view rest = text;
       const std::optional<LineSpan<char16_t>> line = TakeLine(rest);) {
    ++lineNumber;
    if (IsWellFormedCipherLine(line->text)) continue;
    ++found.count;
    if (found.first.size() < named) found.first.push_back(lineNumber);
  }
  return found;
}

}  // namespace velorna
