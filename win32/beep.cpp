// SPDX-License-Identifier: MIT
#include "win32/beep.h"

namespace velorna::win32 {

void Beep(HWND window) {
  // MessageBeep returns without waiting for the sound, so the event follows at once.
  MessageBeep(MB_OK);
  NotifyWinEvent(EVENT_SYSTEM_SOUND, window, OBJID_SOUND, CHILDID_SELF);
}

}  // namespace velorna::win32
