// SPDX-License-Identifier: MIT
// The window's message loop, the program's and its tests': a key goes to the form model first
// (TakeKey: access keys, Tab and Shift+Tab, the keys that press a button, ...); what the model
// leaves goes through IsDialogMessageW and then to the control.
#pragma once

#include "win32/main_window.h"

namespace velorna::win32 {

// Runs until the window closes; the status that PostQuitMessage gave.
int RunMessageLoop(TForm1& form);

}  // namespace velorna::win32
