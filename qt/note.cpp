// SPDX-License-Identifier: MIT
#include "qt/note.h"

#include <QAccessible>
#include <QToolTip>
#include <QWidget>

namespace velorna {
namespace {

void SetDescription(QWidget& control, const QString& text) {
  if (control.accessibleDescription() == text) return;
  control.setAccessibleDescription(text);
  // Qt sends nothing of its own when a description is set from code.
  QAccessibleEvent changed(&control, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&changed);
}

}  // namespace

void ShowNote(QWidget& control, const QString& text) {
  QToolTip::showText(control.mapToGlobal(QPoint(0, control.height())), text, &control);
  // The same note twice in a row is announced twice.
  SetDescription(control, QString());
  SetDescription(control, text);
}

void ClearNote(QWidget& control) {
  SetDescription(control, QString());
}

}  // namespace velorna
