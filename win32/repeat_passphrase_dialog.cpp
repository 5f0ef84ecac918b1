// SPDX-License-Identifier: MIT
#include "win32/repeat_passphrase_dialog.h"

#include <string_view>
#include <utility>
#include <vector>

#include "app/window_messages.h"
#include "win32/edit_boxes.h"
#include "win32/note.h"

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

struct DialogState {
  SecretU16String repeated;
  Note* note = nullptr;
  const RefusalShown* refused = nullptr;
};

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      MakePassphraseBox(GetDlgItem(dialog, kRepeatedPassphraseBox));
      return TRUE;  // the focus goes to the box, the first control with a tab stop
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          state->repeated = WindowText<SecretU16String>(GetDlgItem(dialog, kRepeatedPassphraseBox));
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case kRepeatedPassphraseBox:
          if (HIWORD(wParam) == kPassphraseRefused) {
            (*state->refused)(*state->note, reinterpret_cast<HWND>(lParam));
          } else if (HIWORD(wParam) == EN_CHANGE) {
            state->note->Hide();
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

std::optional<SecretU16String> AskPassphraseAgain(HWND owner, const RefusalShown& refused) {
  DialogTemplate dialog(kRepeatPassphraseTitle, 186, 62, 4);
  dialog.AddItem(kStatic, kRepeatPassphraseLabel, -1, SS_LEFT | SS_NOPREFIX, 7, 7, 172, 9);
  dialog.AddItem(kEdit, u"", kRepeatedPassphraseBox,
                 WS_TABSTOP | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, 7, 18, 172, 12);
  dialog.AddItem(kButton, kConfirmCaption, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 75, 41, 50, 14);
  dialog.AddItem(kButton, kCancelCaption, IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 129, 41, 50, 14);

  Note note(Note::Place::kBelow);
  DialogState state;
  state.note = &note;
  state.refused = &refused;
  const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), owner,
                                                 DialogProc, reinterpret_cast<LPARAM>(&state));
  if (result != IDOK) return std::nullopt;
  return std::move(state.repeated);
}

}  // namespace velorna::win32
