// SPDX-License-Identifier: MIT
#include "qt/handler_guard.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "app/window_messages.h"

namespace velorna {
namespace {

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

// The program sets no title of its own, so its messages carry the program's name.
void ShowFailure(QWidget* parent, const QString& message) {
  CurrentHook()(parent, QCoreApplication::applicationName(),
                QString::fromStdU16String(WithFullStop(message.toStdU16String())));
}

}  // namespace velorna
