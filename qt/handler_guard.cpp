// SPDX-License-Identifier: MIT
#include "qt/handler_guard.h"

#include <QMessageBox>

#include "app/window_messages.h"
#include "qt/utf16_views.h"

namespace velorna {
namespace {

void ShowCriticalBox(QWidget* parent, const QString& title, const QString& message) {
  QMessageBox::critical(parent, title, message);
}

// Returned by reference, so that SetMessageBoxHook replaces the very hook that ShowFailure calls.
MessageBoxHook& CurrentHook() {
  static MessageBoxHook hook = ShowCriticalBox;
  return hook;
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
  // An empty std::function throws std::bad_function_call when called; ShowFailure runs inside
  // Guarded's noexcept handler, where that throw would end the program.
  CurrentHook() = hook ? std::move(hook) : MessageBoxHook(ShowCriticalBox);
}

// Titled like the window, with the program's name.
void ShowFailure(QWidget* parent, const QString& message) {
  CurrentHook()(parent, FromView(kProgramTitle),
                QString::fromStdU16String(WithFullStop(message.toStdU16String())));
}

}  // namespace velorna
