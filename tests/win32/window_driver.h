// SPDX-License-Identifier: MIT
// The Win32 window as a person meets it, for tests: the window runs on a thread of its own with the
// program's message loop, and the test, on another thread, presses keys and the mouse through the
// system's input queue (SendInput), as a keyboard and a mouse would, and answers the real dialogs
// by their titles. Every step waits until the window has taken all the input sent before it.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win32/main_window.h"

namespace velorna::win32 {

// A modal window that the window opened: its title and the text it shows (a message box's message;
// empty for the passphrase dialog).
struct OpenDialog {
  std::u16string title;
  std::u16string text;
  HWND window = nullptr;
};

class WindowDriver {
 public:
  // Opens the window, the focus in the passphrase box, and waits until it is in front.
  explicit WindowDriver(TransformFunction transform = RunTransform);
  ~WindowDriver();
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  HWND Form() const { return form_; }
  HWND Control(ControlId id) const { return GetDlgItem(form_, id); }

  // Keys, each pressed and released in turn: "ctrl+shift+z", "Tab", "alt+c", "Left", "a". Then
  // typed, queued behind them before the window takes them: what a person types on while the
  // window is busy with the keys.
  void Keys(std::string_view chord, std::u16string_view typedBehind = {});
  void Keys(std::string_view chord, const std::vector<INPUT>& behind);
  // The input of keys as Keys and of text as Type send them, to send behind another step.
  static std::vector<INPUT> KeyInputs(std::string_view chords);
  static std::vector<INPUT> TypeInputs(std::u16string_view text);
  // One key (a chord) held down: pressed, repeated by the keyboard, released.
  void Hold(std::string_view chord, int repeats);
  // Text typed character by character, as a keyboard layout would make it.
  void Type(std::u16string_view text);
  // A click (left or right button) at a point of a control's client area, settled once the
  // window has taken the button's release (or 30 s have passed); input behind it goes with it.
  void Click(HWND control, POINT at, bool right = false, const std::vector<INPUT>& behind = {});
  void DoubleClick(HWND control, POINT at);
  // A drag with the left button from one point of a control's client area to another.
  void Drag(HWND control, POINT from, POINT to);
  // The client point where a character of the text box starts.
  POINT TextBoxPoint(std::size_t offset) const;
  // The client point of a box (the text box, or an edit box) where a click puts the caret before
  // the character at offset, or after the last.
  POINT BoxPoint(HWND box, std::size_t offset) const;
  // The right-click menu open now, and a click on its item that reads caption (a greyed one is
  // left with Esc); false when no menu opened, it has no such item or it stayed open.
  std::optional<HWND> PopupMenu() const;
  bool ChooseMenuItem(std::u16string_view caption);
  // Puts text on the clipboard, as another program's copy would.
  static void SetClipboard(std::u16string_view text);
  static std::u16string Clipboard();

  // What the window shows now.
  std::u16string Text() const;
  std::u16string PassphraseShown() const;  // as the box draws it, one mask per character
  HWND Focus() const;
  // The selection of the focused edit box, in its own positions.
  std::pair<std::size_t, std::size_t> Selection(HWND box) const;
  // The note shown on a control (of the form or of a dialog), and its balloon; none when hidden.
  std::optional<std::u16string> Note(HWND control) const;
  std::optional<HWND> NoteWindow(HWND control) const;
  // The modal window open over the form, if any.
  std::optional<OpenDialog> Dialog() const;
  // Waits (30 s at most) for the dialog titled title to open and come to the front.
  std::optional<OpenDialog> WaitForDialog(std::u16string_view title);
  // The box of "Ripeti la password", once it is open with the keyboard.
  std::optional<HWND> SecondEntryBox();
  // Answers it as a person would: typed into its box, then a click on OK ("ok") or Annulla
  // ("cancel"), or Enter or Esc ("enter", "escape") in the box. False when it did not open, or
  // stayed open.
  bool AnswerSecondEntry(std::u16string_view typed, std::string_view how);
  bool EndSecondEntry(std::string_view how);
  // Closes a message box with a click on OK ("ok"), Enter or Esc ("escape"); false when it stayed
  // open.
  bool CloseMessageBox(const OpenDialog& box, std::string_view how = "enter");

  // What accessibility clients heard from the window since the last call: how many sounds it made
  // (EVENT_SYSTEM_SOUND), and the name of the last live region that changed, as a screen reader
  // reads it out.
  int SoundsHeard();
  std::optional<std::u16string> LastTold();

 private:
  void Send(INPUT* inputs, UINT count);
  // Moves the pointer to a screen point, settled once the window has taken the move there.
  void MovePointer(POINT to);
  // Sends mouse input ending in a button's release, and settles once the window took it.
  void SendMouse(INPUT* inputs, UINT count);
  static std::vector<INPUT> ChordInputs(std::string_view chord, bool down, bool up);
  void ClickAt(POINT screen, int kind, const std::vector<INPUT>& behind);
  void Settle();
  void DeliverEvents(int mark);
  // Waits until keys go to window (or one of its controls); false after 30 s.
  bool WaitForKeyboard(HWND window);

  struct Ui;
  std::unique_ptr<Ui> ui_;
  HWND form_ = nullptr;
};

}  // namespace velorna::win32
