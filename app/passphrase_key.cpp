// SPDX-License-Identifier: MIT
#include "app/passphrase_key.h"

#include "app/text_model.h"

namespace velorna {
// Both overloads fill a local container, then lower-case it in place; a refused conversion throws,
// so the bytes converted before it never reach the caller.
SecretString PassphraseKey(std::u16string_view text) {
  SecretString bytes;
  if (!AppendUtf16AsSecretBytes(text, bytes)) {
    throw ETextModel("the passphrase holds a character with no Windows-1252 byte");
  }
  LowerCasePassphraseInPlace(bytes);
  return bytes;
}

SecretString PassphraseKey(std::string_view utf8) {
  SecretString bytes;
  if (!AppendTextAsSecretBytes(utf8, bytes)) {
    throw ETextModel(
        "the passphrase is not UTF-8 text whose every character has a Windows-1252 byte");
  }
  // Lower-casing reads Windows-1252 bytes, so it must follow the conversion: U+0160 is 0x8A by now
  // and becomes 0x9A.
  LowerCasePassphraseInPlace(bytes);
  return bytes;
}

}  // namespace velorna
