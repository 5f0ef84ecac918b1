// SPDX-License-Identifier: MIT
// The "Ripeti la password" dialog: before the first encode after it changed, the user types the
// passphrase again into one masked box that follows the passphrase box's own rule. Enter confirms,
// Esc cancels. The note under its box, and the beep of a refused edit, are the model's answers to
// what the box and the note tell it. The dialog keeps nothing once it ends.
#pragma once

#include <windows.h>

#include <functional>

#include "app/form_model.h"
#include "crypto/secret_memory.h"

namespace velorna::win32 {

// The dialog's box.
inline constexpr int kRepeatedPassphraseBox = 200;

// What the dialog's box and note tell the model.
enum class SecondEntryEvent : std::uint8_t { kEdited, kRefused, kNoteClicked };
// Hands an event to the model; the dialog draws the outcome's secondEntryNote and beep.
using SecondEntryHandler = std::function<FormOutcome(SecondEntryEvent)>;

struct SecondEntry {
  // kFailed: an edit of the box, or the model's answer to it, threw; the dialog closed.
  enum class End : std::uint8_t { kConfirmed, kCancelled, kFailed };
  End end = End::kCancelled;
  SecretU16String repeated;  // for kConfirmed
};

// Runs the modal dialog over owner.
SecondEntry AskPassphraseAgain(HWND owner, const SecondEntryHandler& handle);

}  // namespace velorna::win32
