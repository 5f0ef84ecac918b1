// SPDX-License-Identifier: MIT
#include "app/gui/passphrase_bytes.h"

#include <optional>
#include <string_view>

#include "app/text_model.h"

namespace velorna {

// Views the QString's own UTF-16 units in place and appends their bytes to the container it
// returns; the first refusal becomes an exception instead of a partial result.
SecretString PassphraseBytes(const QString& passphrase) {
  SecretString bytes;
  const std::u16string_view text(reinterpret_cast<const char16_t*>(passphrase.utf16()),
                                 static_cast<std::size_t>(passphrase.size()));
  if (const std::optional<UnencodableCharacter> refused = AppendUtf16AsBytes(text, bytes)) {
    throw ETextModel(RefusalMessage("passphrase", refused->character));
  }
  return bytes;
}

}  // namespace velorna
