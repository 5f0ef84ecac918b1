// SPDX-License-Identifier: MIT
// The "Ripeti la password" dialog: before the first encode after the passphrase changed, the user
// types it again into one masked box that follows the passphrase box's own rule. Enter confirms,
// Esc cancels. The dialog keeps nothing once it ends.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>

#include "crypto/secret_memory.h"
#include "win32/note.h"

namespace velorna::win32 {

// The dialog's box.
inline constexpr int kRepeatedPassphraseBox = 200;

// Called when the dialog's box refused an edit, with the dialog's note and the box, for the note
// and beep that the window gives such a refusal.
using RefusalShown = std::function<void(Note& note, HWND box)>;

// Runs the modal dialog over owner; the repeated passphrase, or nothing when cancelled.
std::optional<SecretU16String> AskPassphraseAgain(HWND owner, const RefusalShown& refused);

}  // namespace velorna::win32
