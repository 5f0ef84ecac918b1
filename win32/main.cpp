// SPDX-License-Identifier: MIT
// The program's entry: the one window and its message loop until it closes. The thread joins an
// OLE apartment, through which screen readers in their own processes reach the window's accessible
// objects and the text box takes text dragged from other programs.
// clang-format off
#include <windows.h>
#include <commctrl.h>  // after windows.h, which it needs
// clang-format on

#include "win32/failure_box.h"
#include "win32/main_window.h"
#include "win32/message_loop.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // Without it the window still works; only its accessible names, live notes and dragged text are
  // lost.
  const HRESULT ole = OleInitialize(nullptr);

  int status = 1;
  velorna::win32::Guarded(nullptr, [&] {
    velorna::win32::TForm1 Form1(instance);
    Form1.Show(showCommand);
    status = velorna::win32::RunMessageLoop(Form1);
  });
  if (SUCCEEDED(ole)) OleUninitialize();
  return status;
}
