// SPDX-License-Identifier: MIT
// The right-click menu of an edit box, in the window's language, its items from app/'s table: the
// rich edit control has none of its own (it asks its host for one), and the passphrase box gets
// the same. Annulla and Ripeti go to the box's parent (kUndoAsked, kRedoAsked), which asks the
// model; Taglia and Copia are off in a masked box.
#pragma once

#include <windows.h>

namespace velorna::win32 {

// Shows the menu at a screen point (-1, -1: at the caret, as Shift+F10 and the menu key ask) and
// carries out the item chosen through the box's own messages (WM_CUT, WM_PASTE, ...).
void ShowEditMenu(HWND box, POINT at);

}  // namespace velorna::win32
