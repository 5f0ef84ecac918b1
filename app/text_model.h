// SPDX-License-Identifier: MIT
// Unicode text (UTF-8) <-> the Windows-1252 bytes the cipher works on. Bytes that would break a
// line or cannot be shown (0x00..0x1F except TAB, and 0x7F) appear as the Unicode control
// pictures U+2400..U+241F and U+2421, which map back to the same bytes, so all 256 byte values
// round-trip and a decoded line always stays one line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "crypto/component.h"
#include "crypto/secret_memory.h"

namespace velorna {

// A character of a UTF-16 text that has no byte: which one, and where it stands, so that a window
// can word the refusal in its own language and show the character.
struct UnencodableCharacter {
  std::size_t lineNumber = 0;  // 1-based
  char32_t character = 0;      // a lone surrogate half stands for itself
  std::size_t offset = 0;      // in code units from the start of the whole text
  std::size_t length = 0;      // in code units: 2 for a character beyond U+FFFF, else 1
};

// A line that cannot become bytes; the message names the line (1-based) and the character.
class ETextModel : public Exception {
 public:
  using Exception::Exception;
  explicit ETextModel(const UnencodableCharacter& where);

  // Set when a UTF-16 text was refused for a character.
  const std::optional<UnencodableCharacter>& Unencodable() const { return unencodable_; }

 private:
  std::optional<UnencodableCharacter> unencodable_;
};

// "U+4E2D": how every message names a character.
std::string CodePointName(char32_t character);

// The refusal of a character with no byte, as every English message words it; `where` starts it
// ("line 3", "passphrase").
std::string RefusalMessage(std::string_view where, char32_t character);

// The one visible character for a byte.
char32_t ByteToChar(std::uint8_t byte);
// The byte for a character, or nothing when Windows-1252 has none.
std::optional<std::uint8_t> CharToByte(char32_t character);

// Bytes -> UTF-8 text.
std::string BytesToText(std::string_view bytes);
// UTF-8 text of line lineNumber (1-based, for the message) -> bytes; throws ETextModel on invalid
// UTF-8 or a character with no byte.
std::string TextToBytes(std::string_view utf8, std::size_t lineNumber);

// Cipher text to be decoded -> bytes. It is never refused: a character with no byte, and each
// byte of invalid UTF-8, becomes '?', which lies outside the Base64 alphabet as the character
// itself does, so decoding treats it the same way.
std::string TextToBytesForDecoding(std::string_view utf8);

// Appending forms of the above for callers that reuse their buffers line after line. `where`
// starts the error message ("line 3", "passphrase").
void AppendBytesAsText(std::string_view bytes, std::string& text);
void AppendTextAsBytes(std::string_view utf8, std::string& bytes, std::string_view where);
void AppendTextAsBytesForDecoding(std::string_view utf8, std::string& bytes);

// UTF-16 forms, for text as windows hold it. A surrogate pair is one character: beyond U+FFFF, so
// it has no byte. AppendUtf16AsBytes converts up to the first character with no byte and returns
// that character's place (lineNumber 0, offset within text), or nothing when all were converted.
void AppendBytesAsUtf16(std::string_view bytes, std::u16string& text);
std::optional<UnencodableCharacter> AppendUtf16AsBytes(std::u16string_view text,
                                                       std::string& bytes);
void AppendUtf16AsBytesForDecoding(std::u16string_view text, std::string& bytes);

// The same conversions into a container for secrets, so that a passphrase's bytes have no plain
// copy. They make no message, which would quote the passphrase: false when a character has no
// byte (or, from UTF-8, bytes are no UTF-8), with what was converted before it left in bytes.
bool AppendTextAsSecretBytes(std::string_view utf8, SecretString& bytes);
bool AppendUtf16AsSecretBytes(std::u16string_view text, SecretString& bytes);

// The passphrase box's lower-casing, on Windows-1252 bytes: A..Z and the Windows capitals. The
// in-place form leaves no copy of a passphrase behind.
void LowerCasePassphraseInPlace(std::span<char> bytes);
std::string LowerCasePassphrase(std::string bytes);

}  // namespace velorna
