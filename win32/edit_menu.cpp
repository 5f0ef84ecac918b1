// SPDX-License-Identifier: MIT
#include "win32/edit_menu.h"

#include <richedit.h>

#include <iterator>
#include <string>
#include <string_view>

#include "app/window_messages.h"
#include "win32/box_notifications.h"

namespace velorna::win32 {

void ShowEditMenu(HWND box, POINT at) {
  struct Item {
    std::u16string_view caption;  // empty: a separator
    UINT message;                 // or, for 0, the notification in notice
    WORD notice;
    bool enabled;
  };
  DWORD start = 0;
  DWORD end = 0;  // both boxes answer EM_GETSEL, the edit control and the rich edit control
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const bool selected = start != end;
  const LONG_PTR style = GetWindowLongPtrW(box, GWL_STYLE);
  const bool editable = (style & ES_READONLY) == 0;
  const bool masked = (style & ES_PASSWORD) != 0;  // what it holds is not to be taken out
  const Item items[] = {
      {kUndoItem, 0, kUndoAsked, SendMessageW(box, EM_CANUNDO, 0, 0) != 0},
      {kRedoItem, 0, kRedoAsked, SendMessageW(box, EM_CANREDO, 0, 0) != 0},
      {{}, 0, 0, false},
      {kCutItem, WM_CUT, 0, selected && editable && !masked},
      {kCopyItem, WM_COPY, 0, selected && !masked},
      {kPasteItem, WM_PASTE, 0, editable && IsClipboardFormatAvailable(CF_UNICODETEXT)},
      {kDeleteItem, WM_CLEAR, 0, selected && editable},
      {{}, 0, 0, false},
      {kSelectAllItem, EM_SETSEL, 0, GetWindowTextLengthW(box) > 0},
  };
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  UINT id = 0;
  for (const Item& item : items) {
    ++id;
    if (item.caption.empty()) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      const std::u16string caption(item.caption);
      AppendMenuW(menu, MF_STRING | (item.enabled ? 0 : MF_GRAYED), id,
                  reinterpret_cast<const wchar_t*>(caption.c_str()));
    }
  }
  if (at.x == -1 && at.y == -1) {
    GetCaretPos(&at);
    ClientToScreen(box, &at);
  }
  const auto chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, box, nullptr));
  DestroyMenu(menu);
  if (chosen == 0 || chosen > std::size(items)) return;
  const Item& item = items[chosen - 1];
  if (item.message == 0) {
    NotifyParent(box, item.notice);
    return;
  }
  // Select all is the one item with arguments: from the first character to the last.
  SendMessageW(box, item.message, 0, item.message == EM_SETSEL ? -1 : 0);
}

}  // namespace velorna::win32
