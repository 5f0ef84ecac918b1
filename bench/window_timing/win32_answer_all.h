// SPDX-License-Identifier: MIT
// For the programs that drive the native window: lets it handle what a step left queued.
#pragma once

#include <windows.h>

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

}  // namespace velorna::timing
