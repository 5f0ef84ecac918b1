// SPDX-License-Identifier: MIT
// The passphrase box's behaviour: every character stored lower-case and shown as "#".
#pragma once

#include <functional>

class QLineEdit;

namespace velorna {

// Masks box with one "#" per character whatever the platform's echo character, stores what is
// typed or pasted in lower case, keeps a pasted text up to its first line break, refuses
// characters the cipher could never see (those with no Windows-1252 byte) and tells refused of
// it, and lifts Qt's default length limit.
void MakePassphraseBox(QLineEdit& box, std::function<void()> refused);

}  // namespace velorna
