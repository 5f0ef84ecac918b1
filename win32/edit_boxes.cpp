// SPDX-License-Identifier: MIT
#include "win32/edit_boxes.h"

#include <commctrl.h>

#include <stdexcept>

#include "app/passphrase_rule.h"
#include "win32/failure_box.h"
#include "win32/text_box.h"

namespace velorna::win32 {
namespace {

void SelectAll(HWND box) {
  SendMessageW(box, EM_SETSEL, 0, -1);
}

// Replaces the box's selection as one edit that Ctrl+Z undoes.
void ReplaceSelection(HWND box, const char16_t* text) {
  SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

// The clipboard's text, whole (a SecretU16String for the passphrase box, whose rule decides what of
// it the box takes).
template <class Text>
Text ClipboardText(HWND owner) {
  Text text;
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
      text = units;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// A refused edit: the beep here, the note from the box's parent, which knows where to show it.
void Refuse(HWND box) {
  MessageBeep(MB_OK);
  SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), kPassphraseRefused),
               reinterpret_cast<LPARAM>(box));
}

// Typed or pasted, a piece goes in as app/'s passphrase rule leaves it, or not at all.
void InsertPassphrasePiece(HWND box, SecretU16String piece) {
  if (!TakePassphrasePiece(piece)) {
    Refuse(box);
    return;
  }
  ReplaceSelection(box, piece.c_str());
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
        InsertPassphrasePiece(box, SecretU16String(1, static_cast<char16_t>(wParam)));
        return 0;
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
      Guarded(GetParent(box), [box] {
        InsertPassphrasePiece(box, ClipboardText<SecretU16String>(GetParent(box)));
      });
      return 0;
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

HWND CreateTextBox(HWND parent, int id) {
  HWND box = CreateTextBoxWindow(parent, id);
  if (!box) throw std::runtime_error("Unable to create the window's controls");
  return box;
}

std::u16string TextBoxText(HWND box) {
  return WindowText(box);
}

std::size_t TextBoxLength(HWND box) {
  return static_cast<std::size_t>(GetWindowTextLengthW(box));
}

void SetTextBoxWrap(HWND box, bool on) {
  SendMessageW(box, kTextBoxSetWrap, on, 0);
}

void ReplaceAllText(HWND box, const std::u16string& text) {
  SelectAll(box);
  ReplaceSelection(box, text.c_str());
}

}  // namespace velorna::win32
