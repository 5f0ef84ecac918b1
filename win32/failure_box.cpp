// SPDX-License-Identifier: MIT
#include "win32/failure_box.h"

#include <array>
#include <filesystem>
#include <string>

#include "win32/text_commands.h"
#include "app/window_messages.h"

namespace velorna::win32 {
namespace {

// The program sets no title of its own, so its messages carry the program file's name.
std::wstring ProgramName() {
  std::array<wchar_t, MAX_PATH> path{};
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length == path.size()) return L"velorna";
  return std::filesystem::path(std::wstring(path.data(), length)).stem().wstring();
}

// Shows a message that already has its full stop; makes it first, so that a failure to find
// memory for it still shows a box.
template <typename MakeText>
void ShowErrorBox(HWND owner, MakeText makeText) noexcept {
  try {
    const std::u16string text = makeText();
    MessageBoxW(owner, reinterpret_cast<const wchar_t*>(text.c_str()), ProgramName().c_str(),
                MB_OK | MB_ICONERROR);
  } catch (...) {
    // No memory even for the message: show what can be shown without any.
    MessageBoxW(owner, L"Out of memory.", L"velorna", MB_OK | MB_ICONERROR);
  }
}

}  // namespace

void ShowFailure(HWND owner, std::string_view message) noexcept {
  ShowErrorBox(owner, [message] { return FailureText(message); });
}

void ShowFailure(HWND owner, std::u16string_view message) noexcept {
  ShowErrorBox(owner, [message] { return WithFullStop(std::u16string(message)); });
}

}  // namespace velorna::win32
