// SPDX-License-Identifier: MIT
#include "app/window_messages.h"

namespace velorna {
namespace {

// Builds the Italian sentences shown when a line or the passphrase is refused, or when decoded
// lines were malformed. The public functions fit numbers and characters into fixed phrases, using
// one helper that widens text and another that puts a character beside its code. Widening goes
// char by char, which is right only for ASCII such as digits and code names. No state is kept
// between calls.
std::u16string Ascii(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

// "«中» (U+4E2D)"; a lone surrogate half cannot be shown, so only its code stands.
std::u16string Shown(char32_t character) {
  const std::u16string code = Ascii(CodePointName(character));
  if (character >= 0xD800 && character <= 0xDFFF) return code;
  std::u16string shown = u"«";
  if (character >= 0x10000) {
    // Above U+FFFF a character takes a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
    // bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00.
    shown += static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10));
    shown += static_cast<char16_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
  } else {
    shown += static_cast<char16_t>(character);
  }
  return shown + u"» (" + code + u")";
}

}  // namespace

std::u16string LineRefusalText(const UnencodableCharacter& refused) {
  return u"Riga " + Ascii(std::to_string(refused.lineNumber)) + u": il carattere " +
         Shown(refused.character) + u" non esiste in Windows-1252 e non si può codificare";
}

std::u16string PassphraseRefusalText() {
  return u"Un carattere non esiste in Windows-1252: la password non può contenerlo";
}

std::u16string MalformedLinesText(const MalformedLines& malformed) {
  std::u16string numbers;
  for (const std::size_t lineNumber : malformed.first) {
    if (!numbers.empty()) numbers += u", ";
    numbers += Ascii(std::to_string(lineNumber));
  }
  if (malformed.count > malformed.first.size()) numbers += u", …";
  const std::u16string which = malformed.count == 1
                                   ? u"La riga " + numbers + u" non era testo cifrato ben formato"
                                   : Ascii(std::to_string(malformed.count)) +
                                         u" righe non erano testo cifrato ben formato (righe " +
                                         numbers + u")";
  return which + u": il testo decodificato non è affidabile. Ctrl+Z riporta il testo di prima.";
}

std::u16string WithFullStop(std::u16string message) {
  if (!message.empty() && message.back() > u'.') message += u'.';
  return message;
}

}  // namespace velorna
