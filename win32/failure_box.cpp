// SPDX-License-Identifier: MIT
#include "win32/failure_box.h"

#include <string>
#include <utility>

#include "app/utf16.h"
#include "app/window_messages.h"

namespace velorna::win32 {
namespace {

// The box is titled like the window: the program's one name.
const wchar_t* Title() {
  return reinterpret_cast<const wchar_t*>(kProgramTitle.data());
}

// Shows a message that already has its full stop; makes it first, so that a failure to find
// memory for it still shows a box.
template <typename MakeText>
void ShowErrorBox(HWND owner, MakeText makeText) noexcept {
  try {
    const std::u16string text = makeText();
    MessageBoxW(owner, reinterpret_cast<const wchar_t*>(text.c_str()), Title(),
                MB_OK | MB_ICONERROR);
  } catch (...) {
    // No memory even for the message: show what can be shown without any.
    MessageBoxW(owner, L"Out of memory.", Title(), MB_OK | MB_ICONERROR);
  }
}

}  // namespace

std::u16string FailureText(std::string_view utf8Message) {
  return WithFullStop(Utf8ToUtf16(utf8Message));
}

void ShowFailure(HWND owner, std::string_view message) noexcept {
  ShowErrorBox(owner, [message] { return FailureText(message); });
}

void ShowFailure(HWND owner, std::u16string_view message) noexcept {
  ShowErrorBox(owner, [message] { return WithFullStop(std::u16string(message)); });
}

void ShowMessage(HWND owner, std::u16string_view text) noexcept {
  ShowErrorBox(owner, [text] { return std::u16string(text); });
}

}  // namespace velorna::win32
