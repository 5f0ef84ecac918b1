// SPDX-License-Identifier: MIT
#include "app/passphrase_rule.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "app/line_splitter.h"
#include "app/text_model.h"

namespace velorna {
namespace {

// The text model's lower-casing of every byte, built once, so that no passphrase character
// passes through a temporary buffer.
const std::array<std::uint8_t, 256>& LoweredBytes() {
  static const std::array<std::uint8_t, 256> table = [] {
    std::array<char, 256> bytes{};
    for (std::size_t byte = 0; byte < bytes.size(); ++byte) bytes[byte] = static_cast<char>(byte);
    LowerCasePassphraseInPlace(bytes);
    std::array<std::uint8_t, 256> lowered{};
    std::ranges::transform(bytes, lowered.begin(),
                           [](char byte) { return static_cast<std::uint8_t>(byte); });
    return lowered;
  }();
  return table;
}

bool HasByte(char16_t unit) {
  return CharToByte(unit).has_value();  // a surrogate half has none, so neither has its pair
}

void LowerCase(char16_t& unit) {
  const std::uint8_t byte = *CharToByte(unit);
  const std::uint8_t lowered = LoweredBytes()[byte];
  if (lowered != byte) unit = static_cast<char16_t>(ByteToChar(lowered));
}

// The length of text up to its first line break.
std::size_t FirstLineLength(std::u16string_view text) {
  const std::optional<LineBreakPlace> found = FindLineBreak(text);
  return found ? found->position : text.size();
}

}  // namespace

PassphraseEdit ApplyPassphraseRule(std::span<char16_t> text, std::size_t editEnd) {
  const std::u16string_view view(text.data(), text.size());
  editEnd = std::min(editEnd, view.size());
  // Kept: the first line, and when the edit brought the break, the old text after the edit up to
  // any break of its own.
  const std::size_t headEnd = FirstLineLength(view);
  std::size_t tailStart = view.size();
  std::size_t cursor = editEnd;
  if (headEnd < view.size() && editEnd > headEnd) {
    tailStart = std::max(editEnd, headEnd + FindLineBreak(view)->length);
    cursor = headEnd;
  }
  const std::size_t tailEnd = tailStart + FirstLineLength(view.substr(tailStart));

  const auto head = text.first(headEnd);
  const auto tail = text.subspan(tailStart, tailEnd - tailStart);
  if (!std::ranges::all_of(head, HasByte) || !std::ranges::all_of(tail, HasByte)) {
    return {true, view.size(), editEnd};
  }
  std::ranges::for_each(head, LowerCase);
  std::ranges::for_each(tail, LowerCase);
  std::ranges::copy(tail, text.begin() + static_cast<std::ptrdiff_t>(headEnd));
  return {false, headEnd + tail.size(), cursor};
}

std::size_t PassphraseEditEnd(std::u16string_view before, std::u16string_view after) {
  const std::size_t shorter = std::min(before.size(), after.size());
  std::size_t front = 0;
  while (front < shorter && before[front] == after[front]) ++front;
  std::size_t back = 0;
  while (back < shorter - front &&
         before[before.size() - 1 - back] == after[after.size() - 1 - back]) {
    ++back;
  }
  return after.size() - back;
}

bool TakePassphrasePiece(SecretU16String& piece) {
  const PassphraseEdit edit = ApplyPassphraseRule(piece, piece.size());
  if (edit.refused) return false;
  piece.resize(edit.length);
  return true;
}

}  // namespace velorna
