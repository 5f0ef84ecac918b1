// SPDX-License-Identifier: MIT
#include "win32/edit_menu.h"

#include <richedit.h>

#include <iterator>

namespace velorna::win32 {

void ShowEditMenu(HWND box, POINT at) {
  struct Item {
    const wchar_t* caption;  // none: a separator
    UINT message;
    bool enabled;
  };
  CHARRANGE selection{};
  SendMessageW(box, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  const bool selected = selection.cpMin != selection.cpMax;
  const bool editable = (GetWindowLongPtrW(box, GWL_STYLE) & ES_READONLY) == 0;
  const Item items[] = {
      {L"&Annulla", EM_UNDO, SendMessageW(box, EM_CANUNDO, 0, 0) != 0},
      {nullptr, 0, false},
      {L"&Taglia", WM_CUT, selected && editable},
      {L"&Copia", WM_COPY, selected},
      {L"I&ncolla", WM_PASTE, editable && IsClipboardFormatAvailable(CF_UNICODETEXT)},
      {L"&Elimina", WM_CLEAR, selected && editable},
      {nullptr, 0, false},
      {L"&Seleziona tutto", EM_SETSEL, GetWindowTextLengthW(box) > 0},
  };
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  UINT id = 0;
  for (const Item& item : items) {
    ++id;
    if (!item.caption) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuW(menu, MF_STRING | (item.enabled ? 0 : MF_GRAYED), id, item.caption);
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
  const UINT message = items[chosen - 1].message;
  // Select all is the one item with arguments: from the first character to the last.
  SendMessageW(box, message, 0, message == EM_SETSEL ? -1 : 0);
}

}  // namespace velorna::win32
