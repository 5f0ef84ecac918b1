// SPDX-License-Identifier: MIT
// The main window as native Win32 controls: the form's eight controls and their wiring. Every rule
// comes from app/.
#pragma once

#include <windows.h>

#include <string>

#include "app/button_rules.h"
#include "app/encode_guard.h"
#include "app/line_codec.h"
#include "app/text_model.h"
#include "crypto/secret_memory.h"
#include "win32/note.h"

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
  // Whether the text box wraps its lines at its width (the commands turn it on).
  bool WordWrap() const { return wordWrap_; }
  // The note shown now (a refused passphrase edit, lines that were not cipher text), for tests.
  const Note& CurrentNote() const { return note_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  void CreateControls();
  void ApplyDpi(UINT dpi);
  void FitLabelToText();
  void PaintBevels(HDC context) const;

  // The handlers; each runs inside the failure guard.
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void CPassphraseBoxChange();
  void CStringsChange();

  bool PassphraseConfirmed(const SecretU16String& passphrase);
  void RunLineCommand(Direction direction, const std::u16string& text);
  void ShowRefusal(const UnencodableCharacter& refused);
  // The one edit of a command or the clear, which becomes the only one that Ctrl+Z undoes.
  void ReplaceTextBoxText(const std::u16string& text);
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
  EncodeGuard encodeGuard_;  // one flag: whether the passphrase was repeated since it changed
  Note note_;
  HWND focused_ = nullptr;  // the control that has the focus back when the window does
};

}  // namespace velorna::win32
