// SPDX-License-Identifier: MIT
// The passphrase as the bytes the cipher sees, held only for one command.
#pragma once

#include <QString>

#include "crypto/secret_memory.h"

namespace velorna {

// The box's text converted straight from its UTF-16, with no copy outside the wiping container,
// so that nothing of it is left in freed memory, even when the conversion fails. Throws ETextModel,
// naming the passphrase, for a character with no Windows-1252 byte.
SecretString PassphraseBytes(const QString& passphrase);

}  // namespace velorna
