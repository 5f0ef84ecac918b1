// SPDX-License-Identifier: MIT
// For the programs that drive the native window: lets it handle what a step left queued, and
// answers its "Ripeti la password" dialog, found by its title, as a user would.
#pragma once

#include <windows.h>

#include <string>

namespace velorna::timing {

// Handles what the step left queued, painting included, until the queue is empty.
inline void AnswerAll(HWND form) {
  MSG message;
  for (;;) {
    RedrawWindow(form, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) break;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// From now on, whenever the dialog is up (its own modal loop runs the timer), types "segreto" into
// its focused box and presses Enter.
inline void AnswerSecondEntries() {
  SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = FindWindowW(L"#32770", L"Ripeti la password");
    if (!dialog || !IsWindowVisible(dialog)) return;
    HWND box = GetFocus();
    for (const wchar_t character : std::wstring(L"segreto")) {
      SendMessageW(box, WM_CHAR, character, 0);
    }
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
}

}  // namespace velorna::timing
