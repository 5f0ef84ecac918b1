// SPDX-License-Identifier: MIT
#include "qt/keyboard_rules.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QObject>
#include <QShortcutEvent>

namespace velorna {
namespace {

class AltChordFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<const QKeyEvent*>(event);
      // Ctrl+Alt is AltGr on some platforms, which types characters of its own.
      const Qt::KeyboardModifiers chord =
          key->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
      if (chord == Qt::AltModifier && !key->text().isEmpty() && key->text().front().isPrint()) {
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

// Enter and the access key press the button at once: Qt's access key animates a click that fires
// about 100 ms later, time enough for a quick Ctrl+A, Ctrl+C to copy the text before the command.
class PressFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<const QKeyEvent*>(event);
      const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
      const Qt::KeyboardModifiers others = key->modifiers() & ~Qt::KeypadModifier;
      if (enter && others == Qt::NoModifier) {
        if (!key->isAutoRepeat()) static_cast<QAbstractButton*>(watched)->click();
        return true;
      }
    }
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
      // The focus stays where it was, as with Qt's own access key.
      auto* button = static_cast<QAbstractButton*>(watched);
      if (button->isEnabled()) button->click();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void KeepAltChordsOut(QWidget& box) {
  box.installEventFilter(new AltChordFilter(&box));
}

void PressAtOnce(QAbstractButton& button) {
  button.installEventFilter(new PressFilter(&button));
}

}  // namespace velorna
