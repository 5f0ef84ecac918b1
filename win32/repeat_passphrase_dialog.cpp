// SPDX-License-Identifier: MIT
#include "win32/repeat_passphrase_dialog.h"

#include <richedit.h>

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

// A result of DialogBoxIndirectParamW clear of IDOK and IDCANCEL.
constexpr INT_PTR kFailedEnd = 0x7F;

struct DialogState {
  SecretU16String repeated;
  Note* note = nullptr;
  const SecondEntryHandler* handle = nullptr;
};

// Hands an event to the model and draws its answer: the note under the box, and the beep. Nothing
// may unwind through the dialog's procedure: a failure ends the dialog, for the window to report.
void HandEvent(HWND dialog, DialogState& state, SecondEntryEvent event) {
  try {
    const FormOutcome outcome = (*state.handle)(event);
    const NoteChange& note = outcome.secondEntryNote;
    if (note.kind == NoteChange::Kind::kHide) state.note->Hide();
    if (note.kind == NoteChange::Kind::kShow) {
      state.note->Show(GetDlgItem(dialog, kRepeatedPassphraseBox), note.text, [dialog, &state] {
        HandEvent(dialog, state, SecondEntryEvent::kNoteClicked);
      });
    }
    if (outcome.beep) MessageBeep(MB_OK);
  } catch (...) {
    EndDialog(dialog, kFailedEnd);
  }
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      MakePassphraseBox(GetDlgItem(dialog, kRepeatedPassphraseBox));
      return TRUE;  // the focus goes to the box, the first control with a tab stop
    case WM_COMMAND:
      if (!state) return FALSE;  // before WM_INITDIALOG
      switch (LOWORD(wParam)) {
        case IDOK:
          try {
            state->repeated =
                WindowText<SecretU16String>(GetDlgItem(dialog, kRepeatedPassphraseBox));
            EndDialog(dialog, IDOK);
          } catch (...) {
            EndDialog(dialog, kFailedEnd);
          }
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case kRepeatedPassphraseBox: {
          const auto box = reinterpret_cast<HWND>(lParam);
          switch (HIWORD(wParam)) {
            case EN_CHANGE:
              HandEvent(dialog, *state, SecondEntryEvent::kEdited);
              break;
            case kPassphraseRefused:
              HandEvent(dialog, *state, SecondEntryEvent::kRefused);
              break;
            case kEditFailed:
              EndDialog(dialog, kFailedEnd);
              break;
            // The box's own history: the model keeps none for the dialog.
            case kUndoAsked:
              SendMessageW(box, EM_UNDO, 0, 0);
              break;
            case kRedoAsked:
              SendMessageW(box, EM_REDO, 0, 0);
              break;
            default:
              break;
          }
          return TRUE;
        }
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

SecondEntry AskPassphraseAgain(HWND owner, const SecondEntryHandler& handle) {
  DialogTemplate dialog(kRepeatPassphraseTitle, 186, 62, 4);
  dialog.AddItem(kStatic, kRepeatPassphraseLabel, -1, SS_LEFT | SS_NOPREFIX, 7, 7, 172, 9);
  dialog.AddItem(kEdit, u"", kRepeatedPassphraseBox,
                 WS_TABSTOP | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, 7, 18, 172, 12);
  dialog.AddItem(kButton, kConfirmCaption, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 75, 41, 50, 14);
  dialog.AddItem(kButton, kCancelCaption, IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 129, 41, 50, 14);

  Note note(Note::Place::kBelow);
  DialogState state;
  state.note = &note;
  state.handle = &handle;
  const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), owner,
                                                 DialogProc, reinterpret_cast<LPARAM>(&state));
  SecondEntry entry;
  if (result == IDOK) {
    entry.end = SecondEntry::End::kConfirmed;
    entry.repeated = std::move(state.repeated);
  } else if (result != IDCANCEL) {
    entry.end = SecondEntry::End::kFailed;  // kFailedEnd, or the dialog could not be made
  }
  return entry;
}

}  // namespace velorna::win32
