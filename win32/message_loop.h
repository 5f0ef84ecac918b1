// SPDX-License-Identifier: MIT
// The window's message loop, the program's and its tests': keys go to the window's access keys
// (Alt+C, Alt+D) first and then through IsDialogMessageW, which moves the focus on Tab; neither
// lets the letter reach a box.
#pragma once

#include "win32/main_window.h"

namespace velorna::win32 {

// Runs until the window closes; the status that PostQuitMessage gave.
int RunMessageLoop(TForm1& form);

}  // namespace velorna::win32
