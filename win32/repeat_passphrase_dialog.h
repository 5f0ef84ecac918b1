// SPDX-License-Identifier: MIT
// The "Ripeti la password" dialog: before the first encode after it changed, the user types the
// passphrase again into one masked box that follows the passphrase box's own rule. Its OK and
// Annulla end it; everything else (its note, its beep, what Enter and Esc do in its box) is the
// model's, which the form hears of through the hooks and draws. The dialog keeps nothing once it
// ends.
#pragma once

#include <windows.h>

#include <functional>

#include "crypto/secret_memory.h"

namespace velorna::win32 {

// The dialog's box.
inline constexpr int kRepeatedPassphraseBox = 200;

struct SecondEntryHooks {
  std::function<void(HWND dialog)> opened;  // the dialog is up, its box is empty
  std::function<void()> closing;            // the dialog is going: its windows with it
  std::function<void()> moved;              // the dialog moved, its box with it
  // Every notification of the box: EN_CHANGE, kPassphraseRefused, kEditFailed.
  std::function<void(WORD code)> boxNotified;
  // A key press in the box, before the dialog's keyboard handling and the box: true when the box
  // must not see it.
  std::function<bool(const MSG& message)> keyPressed;
};

struct SecondEntry {
  // kClosed: ended by the window (CloseSecondEntry), with no answer to give. kFailed: the dialog
  // could not be made, or reading its answer threw.
  enum class End : std::uint8_t { kConfirmed, kCancelled, kClosed, kFailed };
  End end = End::kCancelled;
  SecretU16String repeated;  // for kConfirmed
};

// Runs the modal dialog over owner.
SecondEntry AskPassphraseAgain(HWND owner, const SecondEntryHooks& hooks);

// Ends the open dialog with no answer (SecondEntry::End::kClosed).
void CloseSecondEntry(HWND dialog);

}  // namespace velorna::win32
