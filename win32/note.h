// SPDX-License-Identifier: MIT
// A note under a control: a balloon that says what just happened without stopping the user, as
// the Qt window's tooltip does (a refused passphrase character, lines that were not cipher text).
// A screen reader announces it as it shows: the balloon is a live region whose name is the note's
// text (the mark needs the window's thread in a COM apartment). The window hides it at the next
// edit, command or move.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace velorna::win32 {

class Note {
 public:
  Note() = default;
  ~Note();
  Note(const Note&) = delete;
  Note& operator=(const Note&) = delete;

  // Shows text under control (in place of any note shown before), wrapped at the control's width.
  // The first note makes the balloon, owned by the control's window.
  void Show(HWND control, std::u16string_view text);
  void Hide();

  // The control that the note is under, or none while hidden, and its text.
  HWND Control() const { return control_; }
  const std::u16string& Text() const { return text_; }
  // The balloon, once a note was shown: the window that a screen reader is told of.
  HWND Balloon() const { return tooltip_; }

 private:
  void Create(HWND owner);

  HWND tooltip_ = nullptr;
  HWND owner_ = nullptr;
  HWND control_ = nullptr;
  std::u16string text_;
};

}  // namespace velorna::win32
