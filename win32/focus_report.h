// SPDX-License-Identifier: MIT
// Where the focus goes, told to the model: a control marked here tells its parent each time it
// gets the focus (a click, Tab, the window activated, the form's own SetFocus), as the edit
// controls' EN_SETFOCUS does for them alone and push buttons do only with a style that turns a
// second quick click into a double click instead of a press.
#pragma once

#include <windows.h>

namespace velorna::win32 {

// From now on control sends WM_COMMAND with kFocusTaken (box_notifications.h) when it gets the
// focus.
void ReportFocus(HWND control);

}  // namespace velorna::win32
