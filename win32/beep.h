// SPDX-License-Identifier: MIT
// The window's beep, for an edit that a rule refused.
#pragma once

#include <windows.h>

namespace velorna::win32 {

// Plays the default sound and tells accessibility clients that window made it (EVENT_SYSTEM_SOUND,
// which a user who cannot hear it may have shown instead: Windows' SoundSentry, a reader's cue).
void Beep(HWND window);

}  // namespace velorna::win32
