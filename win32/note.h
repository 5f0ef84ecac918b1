// SPDX-License-Identifier: MIT
// A note on a control: a balloon that says what just happened without stopping the user (a refused
// passphrase character, lines that were not cipher text), under the control or over its lower
// edge. A screen reader announces it when told to: the balloon is a live region whose name is the
// note's text (the mark needs the window's thread in a COM apartment). It follows its
// window when that moves, and stands aside while another window is in front.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace velorna::win32 {

class Note {
 public:
  enum class Place { kBelow, kOverLowerEdge };
  explicit Note(Place place) : place_(place) {}
  ~Note();
  Note(const Note&) = delete;
  Note& operator=(const Note&) = delete;

  // Shows text on control (in place of any note shown before), wrapped at the control's width.
  // The first note makes the balloon, owned by the control's window. A click on the balloon calls
  // clicked.
  void Show(HWND control, std::u16string_view text, std::function<void()> clicked = {});
  void Hide();
  // Tells a screen reader of the note shown, as a change of its live region.
  void Announce() const;
  // Puts the balloon back on its control after the window moved.
  void FollowControl();
  // Takes the balloon off the screen while the window is inactive, and back.
  void StandAside(bool aside);

  // The control that the note is under, or none while hidden, and its text.
  HWND Control() const { return control_; }
  const std::u16string& Text() const { return text_; }
  // The balloon, once a note was shown: the window that a screen reader is told of.
  HWND Balloon() const { return tooltip_; }

 private:
  void Create(HWND owner);
  static LRESULT CALLBACK BalloonProc(HWND tooltip, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR note);

  Place place_;
  std::function<void()> clicked_;
  HWND tooltip_ = nullptr;
  HWND owner_ = nullptr;
  HWND control_ = nullptr;
  std::u16string text_;
};

}  // namespace velorna::win32
