// SPDX-License-Identifier: MIT
#include "win32/keyboard_focus.h"

namespace velorna::win32 {

void ShowKeyboardFocus(HWND form) {
  // Clearing UISF_HIDEFOCUS lets the form's children draw their focus rectangles.
  SendMessageW(form, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

}  // namespace velorna::win32
