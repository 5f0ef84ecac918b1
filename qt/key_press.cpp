// SPDX-License-Identifier: MIT
#include "qt/key_press.h"

#include <QKeyEvent>

namespace velorna {

KeyPress ToKeyPress(const QKeyEvent& event, FormControl at) {
  KeyPress key;
  const int code = event.key();
  if (code >= Qt::Key_A && code <= Qt::Key_Z) {
    key.key = KeyPress::Key::kLetter;
    key.letter = static_cast<char16_t>(u'a' + (code - Qt::Key_A));
  } else if (code == Qt::Key_Return || code == Qt::Key_Enter) {
    key.key = KeyPress::Key::kEnter;
  } else if (code == Qt::Key_Space) {
    key.key = KeyPress::Key::kSpace;
  } else if (code == Qt::Key_Tab || code == Qt::Key_Backtab) {
    key.key = KeyPress::Key::kTab;
  } else if (code == Qt::Key_Delete) {
    key.key = KeyPress::Key::kDelete;
  } else if (code == Qt::Key_Insert) {
    key.key = KeyPress::Key::kInsert;
  } else if (code == Qt::Key_Backspace) {
    key.key = KeyPress::Key::kBackspace;
  } else if (code == Qt::Key_Escape) {
    key.key = KeyPress::Key::kEscape;
  } else if (code > Qt::Key_Space && code < Qt::Key_Escape) {
    // Below Key_Escape, Qt's key codes are the characters the keys type: digits and signs here.
    key.key = KeyPress::Key::kCharacter;
  }
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  key.alt = modifiers.testFlag(Qt::AltModifier);
  key.ctrl = modifiers.testFlag(Qt::ControlModifier);
  // Qt names Shift+Tab Backtab, with or without the Shift it came with.
  key.shift = modifiers.testFlag(Qt::ShiftModifier) || code == Qt::Key_Backtab;
  key.autoRepeat = event.isAutoRepeat();
  key.at = at;
  return key;
}

}  // namespace velorna
