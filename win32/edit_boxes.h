// SPDX-License-Identifier: MIT
// The behaviour of the window's two edit boxes beyond what the system's edit control does, and the
// helpers that read and write their text.
#pragma once

#include <windows.h>

#include <string>

#include "crypto/secret_memory.h"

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

// The passphrase box: shows '#' for every character, keeps what is typed or pasted lower-cased
// by the text model's rule, pastes up to the first line break, and caps no length.
void MakePassphraseBox(HWND box);

// The text box: Tab moves on instead of typing a tab, Ctrl+A selects all, and no length cap.
void MakeTextBox(HWND box);

// Replaces a box's whole text as one edit that Ctrl+Z undoes.
void ReplaceAllText(HWND box, const std::u16string& text);

}  // namespace velorna::win32
