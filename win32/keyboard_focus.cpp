// SPDX-License-Identifier: MIT
#include "win32/keyboard_focus.h"

namespace velorna::win32 {

void ShowKeyboardFocus(HWND form, HWND control) {
  SendMessageW(form, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  if ((SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) {
    SendMessageW(control, EM_SETSEL, 0, -1);
  }
}

}  // namespace velorna::win32
