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

// Qt's masked box keeps its undo history, but offers of it only an undo that clears the whole box,
// and no redo. Runs call (an undo, a redo, or asking for one) on the history as a plain box offers
// it, and masks the box again before anything is drawn.
template <typename Call>
auto WithWholeHistory(QLineEdit& box, Call call) {
  const QLineEdit::EchoMode mode = box.echoMode();
  box.setEchoMode(QLineEdit::Normal);
  struct Remask {
    QLineEdit& box;
    QLineEdit::EchoMode mode;
    ~Remask() { box.setEchoMode(mode); }
  } remask{box, mode};
  return call();
}

}  // namespace velorna
