// SPDX-License-Identifier: MIT
// The one place where a failure leaving a window handler ends: a modal error box over the window,
// which then goes on. No exception ever unwinds through the system's window procedures.
#pragma once

#include <windows.h>

#include <exception>
#include <string>
#include <string_view>

namespace velorna::win32 {

// A failure's message (UTF-8, as exceptions carry it) as the error box shows it, with the full stop
// that the box adds.
std::u16string FailureText(std::string_view utf8Message);

// Shows the message (UTF-8, as exceptions carry it, or the window's own UTF-16) in a modal error
// box titled with the program's name, like the window, given its full stop.
void ShowFailure(HWND owner, std::string_view message) noexcept;
void ShowFailure(HWND owner, std::u16string_view message) noexcept;

// Shows a message that is final as it stands, full stop included, in the same box.
void ShowMessage(HWND owner, std::u16string_view text) noexcept;

// Runs a handler; whatever it throws is shown over owner instead of propagating.
template <typename Handler>
void Guarded(HWND owner, Handler&& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& failure) {
    ShowFailure(owner, failure.what());
  } catch (...) {
    ShowFailure(owner, "Unknown failure");
  }
}

}  // namespace velorna::win32
