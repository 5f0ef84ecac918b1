// SPDX-License-Identifier: MIT
// The "Ripeti la password" dialog: before the first encode after the passphrase changed, the user
// types it again into one masked box that follows the passphrase box's own rule. Enter confirms,
// Esc cancels. The dialog keeps nothing once it ends.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>

#include "crypto/secret_memory.h"

namespace velorna::win32 {

// The dialog's box, for a test that types into it.
inline constexpr int kRepeatedPassphraseBox = 200;

// Runs the modal dialog over owner; the repeated passphrase, or nothing when cancelled.
std::optional<SecretU16String> AskPassphraseAgain(HWND owner);

// For tests: called with the dialog once it is up, inside its own modal loop, so that a test
// drives its real controls (posted keys and commands) instead of a person. Empty: no hook.
using DialogHook = std::function<void(HWND dialog)>;
void SetDialogHook(DialogHook hook);

}  // namespace velorna::win32
