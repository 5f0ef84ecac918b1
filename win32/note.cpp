// SPDX-License-Identifier: MIT
#include "win32/note.h"

#include <commctrl.h>

#include <stdexcept>

namespace velorna::win32 {
namespace {

// The note is one tool of its own tooltip, placed by hand (tracking) rather than at the mouse.
TTTOOLINFOW ToolOf(HWND owner, std::u16string& text) {
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;  // every comctl32 takes it, with or without visual styles
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = owner;
  tool.uId = 1;
  tool.lpszText = reinterpret_cast<wchar_t*>(text.data());
  return tool;
}

}  // namespace

Note::~Note() {
  if (IsWindow(tooltip_)) DestroyWindow(tooltip_);
}

void Note::Create(HWND owner) {
  owner_ = owner;
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_NOPREFIX | TTS_BALLOON | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr,
                             nullptr);
  if (!tooltip_) throw std::runtime_error("Unable to create the window's notes");
  std::u16string none;
  TTTOOLINFOW tool = ToolOf(owner_, none);
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Note::Show(HWND control, std::u16string_view text) {
  Hide();
  if (!tooltip_) Create(GetAncestor(control, GA_ROOT));
  text_ = text;
  control_ = control;
  // The tooltip keeps a copy of the text.
  TTTOOLINFOW tool = ToolOf(owner_, text_);
  SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  RECT place{};
  GetWindowRect(control, &place);
  SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, place.right - place.left);
  SendMessageW(tooltip_, TTM_TRACKPOSITION, 0,
               MAKELPARAM((place.left + place.right) / 2, place.bottom));
  SendMessageW(tooltip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void Note::Hide() {
  if (!control_) return;
  std::u16string none;
  TTTOOLINFOW tool = ToolOf(owner_, none);
  SendMessageW(tooltip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  control_ = nullptr;
  text_.clear();
}

}  // namespace velorna::win32
