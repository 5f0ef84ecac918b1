// SPDX-License-Identifier: MIT
// What Windows' dialog navigation shows when a key moves the focus, for a focus that the model
// moved by Tab: the focus cues show from then on. (What is selected there is the model's.)
#pragma once

#include <windows.h>

namespace velorna::win32 {

// After the focus went to a child of form by a key.
void ShowKeyboardFocus(HWND form);

}  // namespace velorna::win32
