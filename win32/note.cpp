// SPDX-License-Identifier: MIT
#include "win32/note.h"

#include <commctrl.h>
#include <oleacc.h>

#include <stdexcept>

#include "win32/accessible_name.h"

namespace velorna::win32 {
namespace {

// UI Automation's LiveSetting property and its "assertive" value: a screen reader reads a change
// of the region at once, interrupting what it was saying (the headers of mingw-w64 lack both).
constexpr GUID kLiveSettingProperty{
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kAssertive = 2;

// Marks the balloon as a live region (Windows 10 1709 on). Wine's oleacc has no annotations;
// there the change event still names the balloon, whose accessible name is the note's text.
void MarkLiveRegion(HWND tooltip) {
  IAccPropServices* services = AccessibilityAnnotations();
  if (!services) return;
  VARIANT assertive;
  VariantInit(&assertive);
  assertive.vt = VT_I4;
  assertive.lVal = kAssertive;
  services->SetHwndProp(tooltip, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                        kLiveSettingProperty, assertive);
  services->Release();
}

// Annotations live in the system until cleared, not with the window.
void ClearLiveRegion(HWND tooltip) {
  IAccPropServices* services = AccessibilityAnnotations();
  if (!services) return;
  services->ClearHwndProps(tooltip, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                           &kLiveSettingProperty, 1);
  services->Release();
}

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
  if (!IsWindow(tooltip_)) return;
  ClearLiveRegion(tooltip_);
  DestroyWindow(tooltip_);
}

void Note::Create(HWND owner) {
  owner_ = owner;
  tooltip_ = CreateWindowExW(
      WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
      WS_POPUP | TTS_NOPREFIX | TTS_BALLOON | TTS_ALWAYSTIP | TTS_NOFADE | TTS_NOANIMATE,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
  if (!tooltip_) throw std::runtime_error("Unable to create the window's notes");
  std::u16string none;
  TTTOOLINFOW tool = ToolOf(owner_, none);
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SetWindowSubclass(tooltip_, BalloonProc, 0, reinterpret_cast<DWORD_PTR>(this));
  MarkLiveRegion(tooltip_);
}

LRESULT CALLBACK Note::BalloonProc(HWND tooltip, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR, DWORD_PTR note) {
  // A click on the note leaves the focus where it was, in the window.
  if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  if (message == WM_LBUTTONDOWN) {
    if (const auto clicked = reinterpret_cast<Note*>(note)->clicked_) clicked();
    return 0;
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(tooltip, BalloonProc, 0);
  return DefSubclassProc(tooltip, message, wParam, lParam);
}

void Note::Show(HWND control, std::u16string_view text, std::function<void()> clicked) {
  Hide();
  if (!tooltip_) Create(GetAncestor(control, GA_ROOT));
  text_ = text;
  control_ = control;
  clicked_ = std::move(clicked);
  // The tooltip keeps a copy of the text.
  TTTOOLINFOW tool = ToolOf(owner_, text_);
  SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  RECT place{};
  GetWindowRect(control, &place);
  SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, place.right - place.left);
  FollowControl();
  SendMessageW(tooltip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void Note::Announce() const {
  // A screen reader reads the balloon's name, which is its text. Showing it is an event of its
  // own on Windows, but one that readers pass over for a tooltip unless asked to read them.
  if (control_)
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, tooltip_, OBJID_CLIENT, CHILDID_SELF);
}

// The balloon's stem points at the middle of the control's lower edge, the balloon below it; over
// the edge, the balloon ends at the edge, inside the control, clear of what lies below it.
void Note::FollowControl() {
  if (!control_) return;
  RECT place{};
  GetWindowRect(control_, &place);
  LONG y = place.bottom;
  if (place_ == Place::kOverLowerEdge) {
    std::u16string none;
    TTTOOLINFOW tool = ToolOf(owner_, none);
    const auto size = static_cast<DWORD>(
        SendMessageW(tooltip_, TTM_GETBUBBLESIZE, 0, reinterpret_cast<LPARAM>(&tool)));
    y = place.bottom - HIWORD(size) - 2;
  }
  SendMessageW(tooltip_, TTM_TRACKPOSITION, 0, MAKELPARAM((place.left + place.right) / 2, y));
}

void Note::StandAside(bool aside) {
  if (!control_) return;
  std::u16string none;
  TTTOOLINFOW tool = ToolOf(owner_, none);
  SendMessageW(tooltip_, TTM_TRACKACTIVATE, !aside, reinterpret_cast<LPARAM>(&tool));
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
