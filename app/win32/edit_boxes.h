// SPDX-License-Identifier: MIT
// The behaviour of the window's two edit boxes beyond what the system's edit control does, and the
// helpers that read and write their text.
#pragma once

#include <windows.h>

#include <string>

#include "crypto/secure_wipe.h"

namespace velorna::win32 {

// A control's text.
std::u16string WindowText(HWND window);

// A copy of the passphrase, erased when it goes out of scope.
struct SecretText {
  std::u16string text;
  ~SecretText() { SecureFill(text.data(), 0, text.size() * sizeof(char16_t)); }
};

// The passphrase box: shows '#' for every character, keeps what is typed or pasted lower-cased
// by the text model's rule, pastes up to the first line break, and caps no length.
void MakePassphraseBox(HWND box);

// The text box: Tab moves on instead of typing a tab, Ctrl+A selects all, and no length cap.
void MakeTextBox(HWND box);

// Replaces a box's whole text as one edit that Ctrl+Z undoes.
void ReplaceAllText(HWND box, const std::u16string& text);

}  // namespace velorna::win32
