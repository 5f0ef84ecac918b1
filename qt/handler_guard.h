// SPDX-License-Identifier: MIT
// The one place where a failure leaving a window handler ends: it is shown in a modal message box
// and the window goes on, so no exception ever unwinds through Qt's event loop.
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <utility>

class QWidget;

namespace velorna {

// Shows a failure message; replaceable so that tests record messages instead of blocking on a
// modal.
using MessageBoxHook =
    std::function<void(QWidget* parent, const QString& title, const QString& message)>;

// Installs a hook; an empty one brings back the modal critical message box.
void SetMessageBoxHook(MessageBoxHook hook);

// Shows a failure message, titled with the program's name and given its full stop
// (WithFullStop), through the current hook.
void ShowFailure(QWidget* parent, const QString& message);

// Wraps a handler so that any exception leaving it is shown over parent instead of propagating.
template <typename Handler>
auto Guarded(QWidget* parent, Handler handler) {
  return [parent, handler = std::move(handler)]() noexcept {
    try {
      std::invoke(handler);
    } catch (const std::exception& failure) {
      ShowFailure(parent, QString::fromUtf8(failure.what()));
    } catch (...) {
      ShowFailure(parent, QStringLiteral("Unknown failure"));
    }
  };
}

}  // namespace velorna
