// SPDX-License-Identifier: MIT
// The main window as native Win32 controls: the form's eight controls and their wiring. Every rule
// comes from app/ (text_commands.h, button_rules.h).
#pragma once

#include <windows.h>

#include <string>

#include "app/button_rules.h"
#include "app/line_codec.h"
#include "app/text_model.h"

namespace velorna::win32 {

// The controls' identifiers (GetDlgItem), clear of IDOK and IDCANCEL, which Enter and Escape send
// to the window.
enum ControlId : int {
  kLabel1 = 100,
  kCPassphraseBox,
  kCStrings,
  kButton1,
  kButton2,
  kButton3,
};

class TForm1 {
 public:
  // Creates the window, hidden, with its controls laid out for the monitor it lands on.
  explicit TForm1(HINSTANCE instance);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Handle() const { return form_; }
  // Shows the window centred on its monitor, the focus in the passphrase box.
  void Show(int showCommand);
  // Alt and a button's access key press that button and leave the focus where it is (the dialog
  // manager would move it to the button); true when the key was one. A disabled button takes its
  // key and does nothing.
  bool PressAccessKey(const MSG& message);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  void CreateControls();
  HWND CreateStrings(bool wordWrap);
  void ApplyDpi(UINT dpi);
  void FitLabelToText();
  void PaintBevels(HDC context) const;

  // The handlers; each runs inside the failure guard.
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void CPassphraseBoxChange();
  void CStringsChange();

  void RunLineCommand(Direction direction);
  void ShowRefusal(const UnencodableCharacter& refused);
  void SetWordWrap(bool on);
  void SetCommandButtons(ButtonStates states);

  HINSTANCE instance_;
  HWND form_ = nullptr;
  HWND Label1 = nullptr;
  HWND CPassphraseBox = nullptr;
  HWND CStrings = nullptr;
  HWND Button1 = nullptr;
  HWND Button2 = nullptr;
  HWND Button3 = nullptr;
  HFONT font_ = nullptr;
  UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
  bool wordWrap_ = false;
  bool recreatingStrings_ = false;  // the text box's own re-creation is no change of its text
  HWND focused_ = nullptr;          // the control that has the focus back when the window does
};

}  // namespace velorna::win32
