// SPDX-License-Identifier: MIT
#include "app/gui/handler_guard.h"

#include <QMessageBox>

namespace velorna {
namespace {

// The program sets no title of its own, so its messages carry the program file's name.
constexpr QStringView kProgramName = u"velorna";

void ShowCriticalBox(QWidget* parent, const QString& title, const QString& message) {
  QMessageBox::critical(parent, title, message);
}

MessageBoxHook& CurrentHook() {
  static MessageBoxHook hook = ShowCriticalBox;
  return hook;
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
  CurrentHook() = hook ? std::move(hook) : MessageBoxHook(ShowCriticalBox);
}

QString WithFullStop(QString message) {
  if (!message.isEmpty() && message.back() > u'.') message += u'.';
  return message;
}

void ShowFailure(QWidget* parent, const QString& message) {
  CurrentHook()(parent, kProgramName.toString(), WithFullStop(message));
}

}  // namespace velorna
