// SPDX-License-Identifier: MIT
// The passphrase box's behaviour: every character stored lower-case and shown as "#".
#pragma once

#include <QLineEdit>
#include <functional>

namespace velorna {

// Masks box with one "#" per character whatever the platform's echo character, stores what is
// typed or pasted in lower case, keeps a pasted text up to its first line break, refuses
// characters the cipher could never see (those with no Windows-1252 byte) and tells refused of
// it, and lifts Qt's default length limit.
void MakePassphraseBox(QLineEdit& box, std::function<void()> refused);

// Qt's masked box undoes only by clearing the whole box, and not after a deletion, and never
// redoes. The passphrase box keeps a history of its own instead, undone and redone through these
// (the model's undo and redo), so that it undoes and redoes as every other box does; the box is
// never unmasked for it.
bool PassphraseCanUndo(const QLineEdit& box);
bool PassphraseCanRedo(const QLineEdit& box);
void UndoPassphrase(QLineEdit& box);
void RedoPassphrase(QLineEdit& box);

}  // namespace velorna
