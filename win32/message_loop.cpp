// SPDX-License-Identifier: MIT
#include "win32/message_loop.h"

namespace velorna::win32 {

// Pumps the thread's messages until GetMessageW returns 0 for WM_QUIT, whose wParam, set by
// PostQuitMessage, becomes the result.
int RunMessageLoop(TForm1& form) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!form.TakeKey(message) && !IsDialogMessageW(form.Handle(), &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return static_cast<int>(message.wParam);
}

}  // namespace velorna::win32
