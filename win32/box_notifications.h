// SPDX-License-Identifier: MIT
// What a control of the window tells its parent beyond the edit control's own notifications:
// WM_COMMAND with the box's identifier and one of these codes in wParam, the box in lParam. The
// parent (the form, or the second-entry dialog) hands each to the model.
#pragma once

#include <windows.h>

namespace velorna::win32 {

inline constexpr WORD kPassphraseRefused = 0x7F00;  // an edit the passphrase rule refused
inline constexpr WORD kEditFailed = 0x7F01;         // an edit (a paste) that threw
inline constexpr WORD kUndoAsked = 0x7F02;          // Annulla in the box's menu
inline constexpr WORD kRedoAsked = 0x7F03;          // Ripeti in the box's menu
inline constexpr WORD kFocusTaken = 0x7F04;         // the control got the focus (focus_report.h)

inline void NotifyParent(HWND box, WORD code) {
  SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), code),
               reinterpret_cast<LPARAM>(box));
}

}  // namespace velorna::win32
