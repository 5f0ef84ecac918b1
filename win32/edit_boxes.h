// SPDX-License-Identifier: MIT
// The behaviour of the window's two edit boxes beyond what the system's edit control does, and the
// helpers that read and write their text. A failed edit (a paste out of memory) is the parent's to
// report (kEditFailed).
#pragma once

#include <windows.h>

#include <string>

#include "crypto/secret_memory.h"
#include "win32/box_notifications.h"

namespace velorna::win32 {

// A control's text; a SecretU16String for the passphrase box's.
template <class Text = std::u16string>
Text WindowText(HWND window) {
  Text text(static_cast<std::size_t>(GetWindowTextLengthW(window)), u'\0');
  if (!text.empty()) {
    const int copied = GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()),
                                      static_cast<int>(text.size()) + 1);
    text.resize(static_cast<std::size_t>(copied));
  }
  return text;
}

// The passphrase box: shows '#' for every character, takes what is typed or pasted by app/'s
// passphrase rule (first line, lower-cased, refused whole for a character with no byte), and caps
// no length. It tells its parent of a refused edit (kPassphraseRefused), whose beep and note are
// the model's. Its one step of undo is also its redo: EM_UNDO undoes, EM_REDO redoes what the last
// undo took, and an undo with nothing left to undo does nothing. Its right-click menu is the text
// box's.
void MakePassphraseBox(HWND box);

// The text box: Windows' rich edit control in plain-text mode, made once so that its undo history
// stays. Tab moves on instead of typing a tab, no length cap, the edit control's right-click menu,
// and it reports every change of its text (EN_CHANGE).
HWND CreateTextBox(HWND parent, int id);

// Types a line break at the text box's caret, as Enter does: one more step of its undo.
void TypeLineBreak(HWND box);

// The text box's whole text as the commands read it. The box keeps one kind of line break, the
// paragraph's CR, whatever a paste brought (LF, CR LF, a CR alone, U+2028 or U+2029): each comes
// back as a CR, which ends a line for the commands too. Positions in it are the box's own
// (EM_SETSEL).
std::u16string TextBoxText(HWND box);
// Its length in characters, a line break counting one.
std::size_t TextBoxLength(HWND box);

// Wraps the box's lines at its width, or lets them run on with a horizontal scroll.
void SetTextBoxWrap(HWND box, bool on);

// Replaces a box's whole text as one edit that Ctrl+Z undoes, the caret after it.
void ReplaceAllText(HWND box, const std::u16string& text);

}  // namespace velorna::win32
