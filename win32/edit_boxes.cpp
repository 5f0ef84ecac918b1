// SPDX-License-Identifier: MIT
#include "win32/edit_boxes.h"

#include <commctrl.h>

#include <optional>
#include <string_view>

#include "win32/failure_box.h"
#include "win32/text_commands.h"

namespace velorna::win32 {
namespace {

void SelectAll(HWND box) {
  SendMessageW(box, EM_SETSEL, 0, -1);
}

// Replaces the box's selection as one edit that Ctrl+Z undoes.
void ReplaceSelection(HWND box, const char16_t* text) {
  SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

// The clipboard's text up to its first line break: the passphrase box holds one line.
SecretU16String ClipboardFirstLine(HWND owner) {
  SecretU16String line;
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return line;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
      std::u16string_view text(units);
      line = text.substr(0, text.find_first_of(u"\r\n"));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return line;
}

// A paste into the passphrase box, lower-cased as typing is; refused whole, as typing a character
// with no byte is, when any character has none.
void PastePassphrase(HWND box) {
  SecretU16String line = ClipboardFirstLine(GetParent(box));
  for (char16_t& character : line) {
    const std::optional<char16_t> kept = PassphraseCharacter(character);
    if (!kept) {
      MessageBeep(MB_OK);
      return;
    }
    character = *kept;
  }
  ReplaceSelection(box, line.c_str());
}

// Characters below U+0020 and U+007F are editing commands (Backspace, Ctrl+Z, ...), not text.
bool IsCommandCharacter(WPARAM character) {
  return character < 0x20 || character == 0x7F;
}

LRESULT CALLBACK PassphraseBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR) {
  switch (message) {
    case WM_CHAR:
      if (wParam == 0x01) {  // Ctrl+A
        SelectAll(box);
        return 0;
      }
      if (!IsCommandCharacter(wParam)) {
        const std::optional<char16_t> kept = PassphraseCharacter(static_cast<char16_t>(wParam));
        if (!kept) {
          MessageBeep(MB_OK);
          return 0;
        }
        wParam = *kept;
      }
      break;
    case WM_KEYDOWN:
      // Shift+Insert pastes without a WM_PASTE of its own in some edit controls.
      if (wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0) {
        SendMessageW(box, WM_PASTE, 0, 0);
        return 0;
      }
      break;
    case WM_PASTE:
      Guarded(GetParent(box), [box] { PastePassphrase(box); });
      return 0;
    default:
      break;
  }
  return DefSubclassProc(box, message, wParam, lParam);
}

LRESULT CALLBACK StringsProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR) {
  switch (message) {
    case WM_GETDLGCODE: {
      // Enter makes a line break; Tab moves on to the next control.
      LRESULT code = DefSubclassProc(box, message, wParam, lParam);
      const auto* keyMessage = reinterpret_cast<const MSG*>(lParam);
      if (keyMessage && keyMessage->message == WM_KEYDOWN && keyMessage->wParam == VK_TAB) {
        code &= ~(DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
      }
      return code;
    }
    case WM_CHAR:
      if (wParam == 0x01) {  // Ctrl+A
        SelectAll(box);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefSubclassProc(box, message, wParam, lParam);
}

}  // namespace

void MakePassphraseBox(HWND box) {
  SendMessageW(box, EM_SETPASSWORDCHAR, L'#', 0);
  SendMessageW(box, EM_SETLIMITTEXT, 0, 0);
  SetWindowSubclass(box, PassphraseBoxProc, 0, 0);
}

void MakeTextBox(HWND box) {
  SendMessageW(box, EM_SETLIMITTEXT, 0, 0);
  SetWindowSubclass(box, StringsProc, 0, 0);
}

void ReplaceAllText(HWND box, const std::u16string& text) {
  SelectAll(box);
  ReplaceSelection(box, text.c_str());
}

}  // namespace velorna::win32
