// SPDX-License-Identifier: MIT
// The key bytes from a passphrase as a user wrote it, for every front end: the window's UTF-16 box
// text or the CLI's UTF-8 text becomes Windows-1252 bytes, lower-cased as the passphrase box
// stores them, so that text set from code (with its capitals) gives the key that typing gives.
#pragma once

#include <string_view>

#include "crypto/secret_memory.h"

namespace velorna {

// The bytes the cipher is keyed with, converted straight into the wiping container, so that no
// copy is left in freed memory, even when the conversion fails. Throws ETextModel for a character
// with no byte (or, from UTF-8, for bytes that are no UTF-8); its message never quotes the
// character, which belongs to the passphrase.
SecretString PassphraseKey(std::u16string_view text);
SecretString PassphraseKey(std::string_view utf8);

}  // namespace velorna
