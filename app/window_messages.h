// SPDX-License-Identifier: MIT
// The window's own messages, in the interface's language (Italian, like its captions), for every
// window front end. A refused line shows its character beside its code.
#pragma once

#include <string>

#include "app/text_model.h"

namespace velorna {

// A line that the encode command refused.
std::u16string LineRefusalText(const UnencodableCharacter& refused);
// An edit that the passphrase box refused, typed or pasted, for a character with no byte. It names
// no character: that belongs to the passphrase.
std::u16string PassphraseRefusalText();

// A failure's message as an error box shows it: a full stop is added when its last character sorts
// after ".".
std::u16string WithFullStop(std::u16string message);

}  // namespace velorna
