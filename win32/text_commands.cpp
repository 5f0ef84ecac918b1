// SPDX-License-Identifier: MIT
#include "win32/text_commands.h"

#include <string>

#include "app/passphrase_key.h"
#include "app/text_model.h"
#include "app/transform_lines.h"
#include "app/window_messages.h"
#include "win32/unicode.h"

namespace velorna::win32 {

std::optional<std::u16string> TransformText(std::u16string_view text,
                                            std::u16string_view passphrase, Direction direction) {
  return TransformLines(text, PassphraseKey(passphrase), direction);
}

std::optional<char16_t> PassphraseCharacter(char16_t character) {
  const std::optional<std::uint8_t> byte = CharToByte(character);
  if (!byte) return std::nullopt;
  // Lower-casing works on passphrase bytes, so the character goes to its byte and back; front()
  // relies on one byte in giving at least one out.
  const std::string lowered = LowerCasePassphrase(std::string(1, static_cast<char>(*byte)));
  // The cast to std::uint8_t keeps high bytes positive where char is signed: 0xE9 is held as -23
  // but reaches ByteToChar as 233.
  return static_cast<char16_t>(ByteToChar(static_cast<std::uint8_t>(lowered.front())));
}

std::u16string FailureText(std::string_view utf8Message) {
  return WithFullStop(ToUtf16(utf8Message));
}

}  // namespace velorna::win32
