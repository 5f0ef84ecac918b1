// SPDX-License-Identifier: MIT
#include "win32/edit_boxes.h"

#include <commctrl.h>
#include <richedit.h>
#include <windowsx.h>

#include <algorithm>
#include <stdexcept>

#include "app/passphrase_rule.h"
#include "win32/edit_menu.h"

namespace velorna::win32 {
namespace {

// The largest text a rich edit control takes: no cap of the window's own.
constexpr LPARAM kNoTextLimit = 0x7FFFFFFE;
// UTF-16 little-endian, for the rich edit control's text calls.
constexpr UINT kUtf16CodePage = 1200;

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

// No exception may unwind through the system's window procedures: an edit that threw is reported
// to the box's parent, which shows the model's message for it.
template <typename Edit>
void EditOrReport(HWND box, Edit edit) noexcept {
  try {
    edit();
  } catch (...) {
    NotifyParent(box, kEditFailed);
  }
}

// Typed or pasted, a piece goes in as app/'s passphrase rule leaves it, or not at all. A paste is
// one step of undo of its own, as in every other box: the edit control would take it into the
// step of an edit just before it at the same place (a delete, say).
void InsertPassphrasePiece(HWND box, SecretU16String piece, bool ownStep = false) {
  if (!TakePassphrasePiece(piece)) {
    NotifyParent(box, kPassphraseRefused);
    return;
  }
  if (ownStep) SendMessageW(box, EM_EMPTYUNDOBUFFER, 0, 0);
  ReplaceSelection(box, piece.c_str());
}

LRESULT CALLBACK PassphraseBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR undone);

// The edit control keeps one step of undo, and undoing it again brings the step back: that second
// undo is the box's redo. It is one while the last step was an undo (the subclass's data) and
// nothing was edited since: the control's modified flag, cleared at each undo and redo, tells.
bool CanRedo(HWND box, DWORD_PTR undone) {
  return undone != 0 && SendMessageW(box, EM_GETMODIFY, 0, 0) == 0;
}

void MarkHistoryStep(HWND box, bool undone) {
  SendMessageW(box, EM_SETMODIFY, FALSE, 0);
  SetWindowSubclass(box, PassphraseBoxProc, 0, undone ? 1 : 0);
}

// Characters below U+0020 and U+007F are editing commands (Backspace, Ctrl+Z, ...), not text.
bool IsCommandCharacter(WPARAM character) {
  return character < 0x20 || character == 0x7F;
}

LRESULT CALLBACK PassphraseBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR undone) {
  switch (message) {
    case WM_CHAR:
      if (!IsCommandCharacter(wParam)) {
        EditOrReport(box, [box, wParam] {
          InsertPassphrasePiece(box, SecretU16String(1, static_cast<char16_t>(wParam)));
        });
        return 0;
      }
      break;
    case WM_UNDO:
    case EM_UNDO: {
      if (CanRedo(box, undone)) return FALSE;  // nothing left to undo
      const LRESULT done = DefSubclassProc(box, EM_UNDO, 0, 0);
      if (done) MarkHistoryStep(box, true);
      return done;
    }
    case EM_REDO:
      if (!CanRedo(box, undone)) return FALSE;
      DefSubclassProc(box, EM_UNDO, 0, 0);
      MarkHistoryStep(box, false);
      return TRUE;
    case EM_CANUNDO:
      return !CanRedo(box, undone) && DefSubclassProc(box, message, wParam, lParam);
    case EM_CANREDO:
      return CanRedo(box, undone);
    case WM_CONTEXTMENU:
      SetFocus(box);
      ShowEditMenu(box, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_KEYDOWN:
      // Shift+Insert pastes without a WM_PASTE of its own in some edit controls, and so around the
      // passphrase rule. Which keys reach the box is the model's.
      if (wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0) {
        SendMessageW(box, WM_PASTE, 0, 0);
        return 0;
      }
      break;
    case WM_PASTE:
      EditOrReport(box, [box] {
        InsertPassphrasePiece(box, ClipboardText<SecretU16String>(GetParent(box)), true);
      });
      return 0;
    default:
      break;
  }
  return DefSubclassProc(box, message, wParam, lParam);
}

// Ctrl+V and Shift+Insert, which the rich edit control would handle without a WM_PASTE, and so
// without the line breaks made its own (PasteText). Which keys reach the box is the model's.
bool IsPasteKey(WPARAM key) {
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  return (key == 'V' && control && !shift) || (key == VK_INSERT && shift && !control);
}

// A paste into the text box. The box has one line break of its own, the paragraph break, into
// which it turns LF, CR LF and a CR alone; it would show U+2028 and U+2029 as no break at all,
// though the commands end a line there, so they become its break too: every line a user sees is
// a line for the commands.
void PasteText(HWND box) {
  std::u16string text = ClipboardText<std::u16string>(GetParent(box));
  std::replace_if(
      text.begin(), text.end(), [](char16_t unit) { return unit == 0x2028 || unit == 0x2029; },
      u'\r');
  ReplaceSelection(box, text.c_str());
}

LRESULT CALLBACK TextBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR) {
  switch (message) {
    case WM_GETDLGCODE: {
      // Enter makes a line break; Tab moves on to the next control. Esc is the window's (which
      // gives it no meaning): the rich edit control, asked as a dialog's control, would close
      // its parent on Esc, as a dialog's Annulla would.
      LRESULT code = DefSubclassProc(box, message, wParam, lParam);
      const auto* keyMessage = reinterpret_cast<const MSG*>(lParam);
      if (keyMessage && keyMessage->message == WM_KEYDOWN &&
          (keyMessage->wParam == VK_TAB || keyMessage->wParam == VK_ESCAPE)) {
        code &= ~(DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
      }
      return code;
    }
    case WM_KEYDOWN:
      if (IsPasteKey(wParam)) {
        SendMessageW(box, WM_PASTE, 0, 0);
        return 0;
      }
      break;
    case WM_PASTE:
      EditOrReport(box, [box] { PasteText(box); });
      return 0;
    case WM_CONTEXTMENU:
      SetFocus(box);
      ShowEditMenu(box, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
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
  // Windows' rich edit control (4.1 on), loaded here rather than linked, as its class lives in its
  // DLL alone.
  static const HMODULE richEdit = LoadLibraryW(L"msftedit.dll");
  if (!richEdit) throw std::runtime_error("Unable to load the text box (msftedit.dll)");
  HWND box = CreateWindowExW(WS_EX_CLIENTEDGE, MSFTEDIT_CLASS, L"",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE |
                                 ES_WANTRETURN | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL,
                             0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             nullptr, nullptr);
  if (!box) throw std::runtime_error("Unable to create the window's controls");
  // Plain text (no fonts or pictures come in with a paste) with undo over many steps; the mode
  // can only be set while the box is empty.
  SendMessageW(box, EM_SETTEXTMODE, TM_PLAINTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE, 0);
  SendMessageW(box, EM_EXLIMITTEXT, 0, kNoTextLimit);
  SendMessageW(box, EM_SETEVENTMASK, 0, ENM_CHANGE);
  SetTextBoxWrap(box, false);
  SetWindowSubclass(box, TextBoxProc, 0, 0);
  return box;
}

std::u16string TextBoxText(HWND box) {
  std::u16string text(TextBoxLength(box), u'\0');
  GETTEXTEX request{};
  request.cb = static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
  request.flags = GT_DEFAULT;
  request.codepage = kUtf16CodePage;
  const LRESULT copied = SendMessageW(box, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request),
                                      reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

std::size_t TextBoxLength(HWND box) {
  GETTEXTLENGTHEX request{GTL_DEFAULT | GTL_PRECISE | GTL_NUMCHARS, kUtf16CodePage};
  return static_cast<std::size_t>(
      SendMessageW(box, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&request), 0));
}

void TypeLineBreak(HWND box) {
  ReplaceSelection(box, u"\r");  // the box's own line break, the paragraph's
}

void SetTextBoxWrap(HWND box, bool on) {
  // No target device: 0 wraps at the box's width, 1 gives lines no end.
  SendMessageW(box, EM_SETTARGETDEVICE, 0, on ? 0 : 1);
}

void ReplaceAllText(HWND box, const std::u16string& text) {
  SelectAll(box);
  ReplaceSelection(box, text.c_str());
}

}  // namespace velorna::win32
