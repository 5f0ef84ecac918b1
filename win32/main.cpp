// SPDX-License-Identifier: MIT
// The program's entry: the one window and its message loop until it closes. The loop passes keys
// to the window's access keys (Alt+C, Alt+D) first and then through IsDialogMessageW, which moves
// the focus on Tab; neither lets the letter reach a box. The thread joins a COM apartment, through
// which screen readers in their own processes reach the window's accessible objects.
// clang-format off
#include <windows.h>
#include <commctrl.h>  // after windows.h, which it needs
// clang-format on

#include "win32/failure_box.h"
#include "win32/main_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // Without it the window still works; only its accessible names and live notes go unheard.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  int status = 1;
  velorna::win32::Guarded(nullptr, [&] {
    velorna::win32::TForm1 Form1(instance);
    Form1.Show(showCommand);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (!Form1.PressAccessKey(message) && !IsDialogMessageW(Form1.Handle(), &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
    status = static_cast<int>(message.wParam);
  });
  if (SUCCEEDED(com)) CoUninitialize();
  return status;
}
