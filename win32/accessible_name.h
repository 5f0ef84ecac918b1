// SPDX-License-Identifier: MIT
// A control's accessible name in place of its caption, for a caption that is drawn for the eye
// ("^ Svuota ^") but would be read out with its marks; and for the window's own text box, which
// the system takes for a bare client area, the role and value of a text box too. Everything else a
// screen reader asks of the control (state, place, its default action) stays the system's own.
#pragma once

#include <windows.h>

#include <string>

namespace velorna::win32 {

// Once for a control: from now until it is destroyed, screen readers and other accessibility
// clients read name as the control's name. The control's window thread must have joined a COM
// apartment for clients in other processes to reach it.
void SetAccessibleName(HWND control, std::u16string name);

// Once for the text box of win32/text_box.h, in place of SetAccessibleName: it reads as an
// editable text named name whose value is its whole text (line breaks as CR LF, as the system's
// edit control gives them); a value set through accessibility replaces the text as one edit that
// Ctrl+Z takes back. The box itself tells of changes of its text (EVENT_OBJECT_VALUECHANGE).
void MakeAccessibleTextBox(HWND box, std::u16string name);

}  // namespace velorna::win32
