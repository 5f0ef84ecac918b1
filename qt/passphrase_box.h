// SPDX-License-Identifier: MIT
// The passphrase box's behaviour: every character stored lower-case and shown as "#".
#pragma once

class QLineEdit;

namespace velorna {

// Masks box with one "#" per character whatever the platform's echo character, stores what is
// typed or pasted in lower case, keeps a pasted text up to its first line break, refuses
// characters the cipher could never see (those with no Windows-1252 byte) with a beep and a
// message under the box, and lifts Qt's default length limit.
void MakePassphraseBox(QLineEdit& box);

}  // namespace velorna
