// SPDX-License-Identifier: MIT
// The right-click menu of an edit box, in the window's language: the rich edit control has none of
// its own (it asks its host for one), so the text box gets the one that the edit control shows.
#pragma once

#include <windows.h>

namespace velorna::win32 {

// Shows the menu at a screen point (-1, -1: at the caret, as Shift+F10 and the menu key ask) and
// carries out the item chosen through the box's own messages (WM_UNDO, WM_CUT, ...).
void ShowEditMenu(HWND box, POINT at);

}  // namespace velorna::win32
