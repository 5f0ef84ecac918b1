// SPDX-License-Identifier: MIT
#include "qt/note.h"

#include <QTimer>
#include <QToolTip>
#include <QWidget>

namespace velorna {
namespace {

// Qt tells the accessibility bridge of the change itself.
void SetDescription(QWidget& control, const QString& text) {
  control.setAccessibleDescription(text);
}

}  // namespace

void ShowNote(QWidget& control, const QString& text) {
  // A tip hides at the next mouse press or release, so it shows once the click that asked for it
  // is over.
  QTimer::singleShot(0, &control, [&control, text] {
    QToolTip::showText(control.mapToGlobal(QPoint(0, control.height())), text, &control);
  });
  // The same note twice in a row is announced twice.
  SetDescription(control, QString());
  SetDescription(control, text);
}

void ClearNote(QWidget& control) {
  SetDescription(control, QString());
}

}  // namespace velorna
