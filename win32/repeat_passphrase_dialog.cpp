// SPDX-License-Identifier: MIT
#include "win32/repeat_passphrase_dialog.h"

#include <richedit.h>

#include <string_view>
#include <utility>
#include <vector>

#include "app/window_messages.h"
#include "win32/box_notifications.h"
#include "win32/edit_boxes.h"

namespace velorna::win32 {
namespace {

// A dialog template built in memory, so that the dialog needs no resource in the program (and the
// tests, which link the window without its resources, get the same dialog). Sizes in dialog units.
class DialogTemplate {
 public:
  DialogTemplate(std::u16string_view title, short width, short height, WORD items) {
    AddDword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER);
    AddDword(0);
    words_.push_back(items);
    for (const short value : {short{0}, short{0}, width, height}) AddShort(value);
    words_.push_back(0);  // no menu
    words_.push_back(0);  // the standard dialog class
    AddString(title);
    words_.push_back(8);  // points
    AddString(u"MS Shell Dlg");
  }

  // One control of a predefined class: 0x80 button, 0x81 edit, 0x82 static.
  void AddItem(WORD controlClass, std::u16string_view text, int id, DWORD style, short x, short y,
               short width, short height) {
    if (words_.size() % 2 != 0) words_.push_back(0);  // each item starts on a DWORD
    AddDword(WS_CHILD | WS_VISIBLE | style);
    AddDword(0);
    for (const short value : {x, y, width, height}) AddShort(value);
    words_.push_back(static_cast<WORD>(id));
    words_.push_back(0xFFFF);
    words_.push_back(controlClass);
    AddString(text);
    words_.push_back(0);  // no creation data
  }

  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void AddDword(DWORD value) {
    words_.push_back(LOWORD(value));
    words_.push_back(HIWORD(value));
  }
  void AddShort(short value) { words_.push_back(static_cast<WORD>(value)); }
  void AddString(std::u16string_view text) {
    words_.insert(words_.end(), text.begin(), text.end());
    words_.push_back(0);
  }

  std::vector<WORD> words_;
};

constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82;

// Results of DialogBoxIndirectParamW clear of IDOK and IDCANCEL.
constexpr INT_PTR kFailedEnd = 0x7F;
constexpr INT_PTR kClosedEnd = 0x7E;

struct DialogState {
  SecretU16String repeated;
  const SecondEntryHooks* hooks = nullptr;
  HWND box = nullptr;
};

// The dialog open on this thread, for its keyboard filter.
thread_local DialogState* openDialog = nullptr;

// The dialog's own loop hands every message to IsDialogMessageW, which turns Enter and Esc into
// OK and Annulla before the box sees them; its message filter comes first, as the form's loop
// hands a key to the model first.
LRESULT CALLBACK FilterBoxKeys(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && openDialog && message->hwnd == openDialog->box &&
      (message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN) &&
      openDialog->hooks->keyPressed(*message)) {
    return TRUE;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      state = reinterpret_cast<DialogState*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      state->box = GetDlgItem(dialog, kRepeatedPassphraseBox);
      MakePassphraseBox(state->box);
      state->hooks->opened(dialog);
      return TRUE;  // the focus goes to the box, the first control with a tab stop
    case WM_DESTROY:
      if (state) state->hooks->closing();
      return FALSE;
    case WM_MOVE:
      if (state) state->hooks->moved();
      return FALSE;
    case WM_COMMAND:
      if (!state) return FALSE;  // before WM_INITDIALOG
      switch (LOWORD(wParam)) {
        case IDOK:
          try {
            state->repeated = WindowText<SecretU16String>(state->box);
            EndDialog(dialog, IDOK);
          } catch (...) {
            EndDialog(dialog, kFailedEnd);
          }
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case kRepeatedPassphraseBox:
          switch (HIWORD(wParam)) {
            // The box's own history: the model keeps none for the dialog.
            case kUndoAsked:
              SendMessageW(state->box, EM_UNDO, 0, 0);
              break;
            case kRedoAsked:
              SendMessageW(state->box, EM_REDO, 0, 0);
              break;
            default:
              state->hooks->boxNotified(HIWORD(wParam));
              break;
          }
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

SecondEntry AskPassphraseAgain(HWND owner, const SecondEntryHooks& hooks) {
  DialogTemplate dialog(kRepeatPassphraseTitle, 186, 62, 4);
  dialog.AddItem(kStatic, kRepeatPassphraseLabel, -1, SS_LEFT | SS_NOPREFIX, 7, 7, 172, 9);
  dialog.AddItem(kEdit, u"", kRepeatedPassphraseBox,
                 WS_TABSTOP | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, 7, 18, 172, 12);
  dialog.AddItem(kButton, kConfirmCaption, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 75, 41, 50, 14);
  dialog.AddItem(kButton, kCancelCaption, IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 129, 41, 50, 14);

  DialogState state;
  state.hooks = &hooks;
  DialogState* const outer = std::exchange(openDialog, &state);
  HHOOK filter = SetWindowsHookExW(WH_MSGFILTER, FilterBoxKeys, nullptr, GetCurrentThreadId());
  if (!filter) {
    openDialog = outer;
    return {SecondEntry::End::kFailed, {}};
  }
  const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), owner,
                                                 DialogProc, reinterpret_cast<LPARAM>(&state));
  UnhookWindowsHookEx(filter);
  openDialog = outer;
  SecondEntry entry;
  if (result == IDOK) {
    entry.end = SecondEntry::End::kConfirmed;
    entry.repeated = std::move(state.repeated);
  } else if (result == kClosedEnd) {
    entry.end = SecondEntry::End::kClosed;
  } else if (result != IDCANCEL) {
    entry.end = SecondEntry::End::kFailed;  // kFailedEnd, or the dialog could not be made
  }
  return entry;
}

void CloseSecondEntry(HWND dialog) {
  EndDialog(dialog, kClosedEnd);
}

}  // namespace velorna::win32
