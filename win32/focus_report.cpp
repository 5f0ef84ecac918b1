// SPDX-License-Identifier: MIT
#include "win32/focus_report.h"

#include <commctrl.h>

#include "win32/box_notifications.h"

namespace velorna::win32 {
namespace {

LRESULT CALLBACK FocusReportProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR) {
  // The control acts on the message first, so the parent hears of the focus only when the control
  // already has it.
  const LRESULT result = DefSubclassProc(control, message, wParam, lParam);
  if (message == WM_SETFOCUS) NotifyParent(control, kFocusTaken);
  // WM_NCDESTROY is a window's last message, so the subclass comes off here.
  if (message == WM_NCDESTROY) RemoveWindowSubclass(control, FocusReportProc, 0);
  return result;
}

}  // namespace

void ReportFocus(HWND control) {
  SetWindowSubclass(control, FocusReportProc, 0, 0);
}

}  // namespace velorna::win32
