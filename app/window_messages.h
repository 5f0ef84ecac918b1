// SPDX-License-Identifier: MIT
// The window's own messages, in the interface's language (Italian, like its captions), for every
// window front end. Each shows the character itself beside its code.
#pragma once

#include <string>

#include "app/text_model.h"

namespace velorna {

// A line that the encode command refused.
std::u16string LineRefusalText(const UnencodableCharacter& refused);
// A character that the passphrase box refused, typed or pasted.
std::u16string PassphraseRefusalText(char32_t character);

}  // namespace velorna
