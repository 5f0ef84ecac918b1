// SPDX-License-Identifier: MIT
// A control's accessible name in place of its caption, for a caption that is drawn for the eye
// ("^ Svuota ^") but would be read out with its marks. Everything else a screen reader asks of the
// control (role, state, place, its default action) stays the system's own.
#pragma once

#include <windows.h>

#include <string>

struct IAccPropServices;  // oleacc.h

namespace velorna::win32 {

// Once for a control: from now until it is destroyed, screen readers and other accessibility
// clients read name as the control's name. The control's window thread must have joined a COM
// apartment for clients in other processes to reach it.
void SetAccessibleName(HWND control, std::u16string name);

// For a control that answers screen readers itself (the rich edit control: its own text objects
// for UI Automation and MSAA): its name as an annotation of the system's, which leaves those
// objects whole. Windows keeps annotations until the control goes; Wine has none, so there the
// control goes unnamed.
void AnnotateAccessibleName(HWND control, const std::u16string& name);

// The system's annotations of accessible objects (the caller releases them); none without COM on
// this thread, or on Wine.
IAccPropServices* AccessibilityAnnotations();

}  // namespace velorna::win32
