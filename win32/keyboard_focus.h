// SPDX-License-Identifier: MIT
// What Windows' dialog navigation does when a key moves the focus, for a focus that the model moved
// by Tab: the focus cues show from then on, and an edit box is entered with its text selected.
#pragma once

#include <windows.h>

namespace velorna::win32 {

// After the focus went to control, a child of form, by a key.
void ShowKeyboardFocus(HWND form, HWND control);

}  // namespace velorna::win32
