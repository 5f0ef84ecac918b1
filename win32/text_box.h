// SPDX-License-Identifier: MIT
// The window's text box: a multi-line plain-text box of its own that stays quick on a megabyte
// line and on megabytes of lines, where the system's edit controls (as Wine draws them) lay out
// and shape the whole text again on every change. It answers the edit control's messages that the
// window and its tests send (WM_GETTEXT, EM_SETSEL, EM_GETSEL, EM_REPLACESEL, EM_UNDO,
// EM_SCROLLCARET, EM_GETLINECOUNT, WM_PASTE, ...), and sends its parent EN_CHANGE on every change.
#pragma once

#include <windows.h>

namespace velorna::win32 {

// Wraps the lines at the box's width (wParam TRUE) or lets them run on, with a horizontal scroll
// bar when they need one (FALSE).
inline constexpr UINT kTextBoxSetWrap = WM_USER + 0x200;

// Makes the box, with the edit control's border.
HWND CreateTextBoxWindow(HWND parent, int id);

}  // namespace velorna::win32
