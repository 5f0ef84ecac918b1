// SPDX-License-Identifier: MIT
// The main window as native Win32 controls, a view of app/'s form model: it creates the controls,
// turns their messages into the model's actions and applies the outcomes. Every rule, flow and
// decision is the model's.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/form_model.h"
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

// A command's transform: app/'s RunTransform, or a test's.
using TransformFunction = std::function<TransformResult(
    std::u16string_view text, std::u16string_view passphrase, Direction direction)>;

class TForm1 {
 public:
  // Creates the window, hidden, with its controls laid out for the monitor it lands on.
  explicit TForm1(HINSTANCE instance, TransformFunction transform = RunTransform);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Handle() const { return form_; }
  // Shows the window centred on its monitor, as the model opens it.
  void Show(int showCommand);
  // A key pressed at one of the form's controls goes to the model before the control; true when
  // the model took it, and the control must not see it.
  bool TakeKey(const MSG& message);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void HandleCommand(HWND control, UINT code);

  void CreateControls();
  void ApplyDpi(UINT dpi);
  void FitLabelToText();
  void PaintBevels(HDC context) const;

  // Runs an action of the model and applies its outcome (a command's transform included); a
  // failure on the way becomes the model's failure outcome.
  template <typename Action>
  void Handle(Action action);
  void Apply(const FormOutcome& outcome);
  // The window as the model knows it: the buttons and the notes (the dialog's while it is open).
  void DrawState(const WindowState& state);
  void DrawNote(Note& note, HWND control, const std::optional<std::u16string>& text,
                const std::function<FormOutcome()>& clicked);
  void Announce(const std::u16string& text) const;
  void ApplyText(const FormOutcome& outcome);
  void ApplySelection(const Selection& selection);
  void AskSecondEntry();
  HWND Control(FormControl control) const;

  HINSTANCE instance_;
  TransformFunction transform_;
  FormModel model_;
  HWND form_ = nullptr;
  HWND Label1 = nullptr;
  HWND CPassphraseBox = nullptr;
  HWND CStrings = nullptr;
  HWND Button1 = nullptr;
  HWND Button2 = nullptr;
  HWND Button3 = nullptr;
  HFONT font_ = nullptr;
  UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
  Note passphraseNote_{Note::Place::kBelow};
  Note textNote_{Note::Place::kOverLowerEdge};
  // The second-entry dialog and its note, while it is open.
  HWND secondEntry_ = nullptr;
  std::optional<Note> secondEntryNote_;
};

}  // namespace velorna::win32
