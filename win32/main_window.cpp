// SPDX-License-Identifier: MIT
#include "win32/main_window.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "app/window_messages.h"
#include "win32/accessible_name.h"
#include "win32/beep.h"
#include "win32/edit_boxes.h"
#include "win32/failure_box.h"
#include "win32/focus_report.h"
#include "win32/keyboard_focus.h"
#include "win32/repeat_passphrase_dialog.h"
#include "win32/resource.h"

namespace velorna::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"VelornaForm1";
// There is no sizing border and no maximize box, so the window's size changes only through
// ApplyDpi. The same two style constants go to AdjustWindowRectExForDpi; a style given at creation
// alone would make the computed frame wrong.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kFormExStyle = 0;
constexpr int kDialogFontPoints = 8;

// Places in pixels at 96 dpi, as the form was drawn.
constexpr RECT kClientArea{0, 0, 389, 313};
// Written as left, top, left + width, top + height: this one spans 16 to 361 across and 56 to 297
// down.
constexpr RECT kBevel1{16, 56, 16 + 345, 56 + 241};
constexpr RECT kBevel3{40, 8, 40 + 289, 8 + 41};

struct Place {
  ControlId id;
  int left, top, width, height;
};

// Where each control sits at 96 dpi (CreateControls makes them in tab order).
constexpr Place kPlaces[] = {
    {kLabel1, 64, 21, 46, 13},     {kCPassphraseBox, 112, 16, 201, 21},
    {kCStrings, 24, 64, 329, 177}, {kButton1, 32, 264, 145, 25},
    {kButton2, 200, 264, 145, 25}, {kButton3, 152, 244, 75, 17},
};

// Throws for an id that has no row in kPlaces, so a control asked for here needs one.
const Place& PlaceOf(ControlId id) {
  for (const Place& place : kPlaces) {
    if (place.id == id) return place;
  }
  throw std::logic_error("no place for control");
}

// MulDiv rounds to the nearest pixel and does not overflow on the way: 21 pixels at 144 dpi are
// 31.5, which gives 32.
int Scaled(int pixels, UINT dpi) {
  return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

// Scales the edges, not the size: at 120 dpi kBevel3's 40, 8, 329, 49 become 50, 10, 411, 61.
RECT Scaled(const RECT& rect, UINT dpi) {
  return {Scaled(rect.left, dpi), Scaled(rect.top, dpi), Scaled(rect.right, dpi),
          Scaled(rect.bottom, dpi)};
}

// Makes the control with no size or place; ApplyDpi gives it both, and finds it by the id passed
// here, which for a child window travels in the menu parameter. Throws instead of returning null.
HWND CreateControl(HWND parent, ControlId id, const wchar_t* className, std::u16string_view text,
                   DWORD style, DWORD exStyle = 0) {
  // A string_view need not end in a NUL, which CreateWindowExW needs, hence the copy.
  const std::u16string caption(text);
  HWND control =
      CreateWindowExW(exStyle, className, reinterpret_cast<const wchar_t*>(caption.c_str()),
                      WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  if (!control) throw std::runtime_error("Unable to create the window's controls");
  return control;
}

// A key press as the model takes it, from a key message and the keys held with it. A key that an
// input method or the touch keyboard sends (VK_PROCESSKEY, VK_PACKET) is kOther: the box's own.
KeyPress KeyPressOf(const MSG& message, FormControl at) {
  KeyPress press;
  const auto key = static_cast<WORD>(message.wParam);
  const bool sign = (key >= VK_OEM_1 && key <= VK_OEM_3) || (key >= VK_OEM_4 && key <= VK_OEM_8) ||
                    key == VK_OEM_102;
  // The range holds the number pad's digits and its operator and decimal keys.
  const bool numberPad = key >= VK_NUMPAD0 && key <= VK_DIVIDE;
  // A letter's virtual key code is its capital's ASCII code whatever Shift or Caps Lock say, so
  // 'C' gives u'a' + 2, that is u'c'. Shift is reported apart, in press.shift.
  if (key >= 'A' && key <= 'Z') {
    press.key = KeyPress::Key::kLetter;
    press.letter = static_cast<char16_t>(u'a' + (key - 'A'));
  } else if ((key >= '0' && key <= '9') || sign || numberPad) {
    press.key = KeyPress::Key::kCharacter;
  } else if (key == VK_RETURN) {
    press.key = KeyPress::Key::kEnter;
  } else if (key == VK_SPACE) {
    press.key = KeyPress::Key::kSpace;
  } else if (key == VK_TAB) {
    press.key = KeyPress::Key::kTab;
  } else if (key == VK_DELETE) {
    press.key = KeyPress::Key::kDelete;
  } else if (key == VK_INSERT) {
    press.key = KeyPress::Key::kInsert;
  } else if (key == VK_BACK) {
    press.key = KeyPress::Key::kBackspace;
  } else if (key == VK_ESCAPE) {
    press.key = KeyPress::Key::kEscape;
  }
  // GetKeyState answers for the time of the last message taken from the queue, with the high bit
  // (a negative value) for a key held down. It matches this key press only while that message is
  // being handled.
  press.alt = GetKeyState(VK_MENU) < 0;
  press.ctrl = GetKeyState(VK_CONTROL) < 0;
  press.shift = GetKeyState(VK_SHIFT) < 0;
  press.autoRepeat = (message.lParam & (1 << 30)) != 0;  // the key was down before
  press.at = at;
  return press;
}

}  // namespace

// Builds the window from the outside in: the class, the form, its controls, then their font and
// places. ApplyDpi comes last because it looks the controls up and needs the dpi of a window that
// exists. Each failure to register or create throws.
TForm1::TForm1(HINSTANCE instance, TransformFunction transform)
    : instance_(instance), transform_(std::move(transform)) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kProgramIcon));
  windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kProgramIcon),
                                                      IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                      GetSystemMetrics(SM_CYSMICON), 0));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&windowClass)) throw std::runtime_error("Unable to register the window");

  // The this pointer reaches WindowProc through the creation parameters, so the object is already
  // handling messages before this call returns. The default size is provisional, until ApplyDpi
  // sets the real one.
  form_ = CreateWindowExW(kFormExStyle, kWindowClass,
                          reinterpret_cast<const wchar_t*>(kProgramTitle.data()), kFormStyle,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                          nullptr, instance, this);
  if (!form_) throw std::runtime_error("Unable to create the window");
  CreateControls();
  ApplyDpi(GetDpiForWindow(form_));
}

// The order matters: the controls use the font until the window is gone, and a class cannot be
// unregistered while a window of it exists. After a normal close the window is already destroyed,
// which IsWindow finds out.
TForm1::~TForm1() {
  if (IsWindow(form_)) DestroyWindow(form_);
  if (font_) DeleteObject(font_);
  UnregisterClassW(kWindowClass, instance_);
}

// Centres the window in its monitor's work area, which leaves out the taskbar: a window 400 wide
// in a work area of 1920 starts 760 from its left edge. The model hears that the window opened
// only once it is shown, so the outcome acts on a visible window.
void TForm1::Show(int showCommand) {
  RECT window{};
  GetWindowRect(form_, &window);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(form_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  SetWindowPos(form_, nullptr, work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(form_, showCommand);
  UpdateWindow(form_);
  Handle([this] { return model_.Opened(); });
}

// Offers a key press to the model before the control sees it. True means that the model took the
// key; false, also for a window outside kTabOrder, leaves it to the caller to pass on.
bool TForm1::TakeKey(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  for (const FormControl control : kTabOrder) {
    if (Control(control) != message.hwnd) continue;
    bool taken = false;
    // Handle consumes the outcome, so keyTaken is copied out on the way. If the model throws,
    // taken stays false.
    Handle([&] {
      FormOutcome outcome = model_.KeyPressed(KeyPressOf(message, control));
      taken = outcome.keyTaken;
      return outcome;
    });
    // Comes after Handle, which has moved the focus by then.
    if (KeyPressOf(message, control).key == KeyPress::Key::kTab) ShowKeyboardFocus(form_);
    return taken;
  }
  return false;
}

void TForm1::CreateControls() {
  Label1 = CreateControl(form_, kLabel1, WC_STATICW, kPassphraseLabel, SS_LEFT | SS_NOPREFIX);
  CPassphraseBox = CreateControl(form_, kCPassphraseBox, WC_EDITW, u"",
                                 WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
  MakePassphraseBox(CPassphraseBox);
  CStrings = CreateTextBox(form_, kCStrings);
  AnnotateAccessibleName(CStrings, std::u16string(kTextBoxName));
  // Encode and Decode start disabled; DrawState enables them from the model's state.
  Button1 = CreateControl(form_, kButton1, WC_BUTTONW, kEncodeCaption,
                          WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON);
  Button2 = CreateControl(form_, kButton2, WC_BUTTONW, kDecodeCaption,
                          WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON);
  Button3 = CreateControl(form_, kButton3, WC_BUTTONW, kClearCaption, WS_TABSTOP | BS_PUSHBUTTON);
  SetAccessibleName(Button3, std::u16string(kClearName));
  // Needs every handle set above, since Control returns those fields.
  for (const FormControl control : kTabOrder) ReportFocus(Control(control));
}

// Lays the whole form out for a dpi, at the start and again when the window's dpi changes. Places
// are scaled from the 96 dpi table each time, never from the current ones, so rounding does not
// add up. dpi_ is set first because FitLabelToText and PaintBevels read it.
void TForm1::ApplyDpi(UINT dpi) {
  dpi_ = dpi;
  // A negative height asks for the height of the characters without the internal leading. 8 points
  // are 10.67 pixels at 96 dpi, so -11, and -16 at 144.
  HFONT font =
      CreateFontW(-MulDiv(kDialogFontPoints, static_cast<int>(dpi), 72), 0, 0, 0, FW_NORMAL, FALSE,
                  FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Shell Dlg 2");
  for (const Place& place : kPlaces) {
    HWND control = GetDlgItem(form_, place.id);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    MoveWindow(control, Scaled(place.left, dpi), Scaled(place.top, dpi), Scaled(place.width, dpi),
               Scaled(place.height, dpi), TRUE);
  }
  // The old font goes only now that every control has been given the new one; a control does not
  // own the font it is sent.
  if (font_) DeleteObject(font_);
  font_ = font;
  // Measures with font_, so it follows the assignment, and follows MoveWindow, which would put the
  // label back to its placed size.
  FitLabelToText();

  // kClientArea is the inside only; the call adds the caption and borders as they are at this dpi.
  // It moves left and top below zero, so the size is taken as a difference.
  RECT window = Scaled(kClientArea, dpi);
  AdjustWindowRectExForDpi(&window, kFormStyle, FALSE, kFormExStyle, dpi);
  SetWindowPos(form_, nullptr, 0, 0, window.right - window.left, window.bottom - window.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(form_, nullptr, TRUE);
}

// A label is as wide and high as its caption in the form's font, as the form's labels size
// themselves; the placed size holds where the font is narrower.
void TForm1::FitLabelToText() {
  const std::u16string caption = WindowText(Label1);
  HDC context = GetDC(Label1);
  // A device context from GetDC does not come with the control's font, so the text would be
  // measured in another one. The previous font is put back before the context is released.
  HGDIOBJ previous = SelectObject(context, font_);
  SIZE extent{};
  GetTextExtentPoint32W(context, reinterpret_cast<const wchar_t*>(caption.c_str()),
                        static_cast<int>(caption.size()), &extent);
  SelectObject(context, previous);
  ReleaseDC(Label1, context);
  const Place& place = PlaceOf(kLabel1);
  SetWindowPos(Label1, nullptr, 0, 0,
               std::max(extent.cx, static_cast<LONG>(Scaled(place.width, dpi_))),
               std::max(extent.cy, static_cast<LONG>(Scaled(place.height, dpi_))),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The two bevels are drawn on the form, as lowered boxes: a shadow line at the top and left, a
// light one at the bottom and right.
void TForm1::PaintBevels(HDC context) const {
  for (const RECT& bevel : {kBevel1, kBevel3}) {
    RECT rect = Scaled(bevel, dpi_);
    DrawEdge(context, &rect, BDR_SUNKENOUTER, BF_RECT);
  }
}

// Ties the window to its object. WM_NCCREATE carries the pointer given to CreateWindowExW, which
// is kept in the window's user data for the messages after it. A message that comes earlier finds
// no object and gets the system's default.
LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    // HandleMessage uses form_ for messages sent during creation, before the constructor's own
    // assignment has run.
    form->form_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!form) return DefWindowProcW(window, message, wParam, lParam);
  return form->HandleMessage(message, wParam, lParam);
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      HandleCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC context = BeginPaint(form_, &paint);
      PaintBevels(context);
      EndPaint(form_, &paint);
      return 0;
    }
    // ApplyDpi works out the size itself, so only the position is taken from the rectangle that
    // Windows suggests.
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      ApplyDpi(HIWORD(wParam));
      SetWindowPos(form_, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_MOVE:
      passphraseNote_.FollowControl();
      textNote_.FollowControl();
      return 0;
    case WM_ACTIVATE: {
      // The window gives the focus back to the control that the model last knew it in when the
      // user comes back to it; its notes, which stand over every window, stand aside meanwhile.
      const bool inactive = LOWORD(wParam) == WA_INACTIVE;
      passphraseNote_.StandAside(inactive);
      textNote_.StandAside(inactive);
      // A non-zero high word means that the window is minimized, and a disabled control cannot
      // take the focus. DefWindowProcW is not called here, as it would give the focus to the form
      // itself.
      HWND focus = Control(model_.State().focus);
      if (!inactive && HIWORD(wParam) == 0 && IsWindowEnabled(focus)) SetFocus(focus);
      return 0;
    }
    case WM_CLOSE:
      // Destroys the window but not the object: WM_DESTROY then posts the quit message that ends
      // the message loop, and the destructor runs later.
      DestroyWindow(form_);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(form_, message, wParam, lParam);
  }
}

// Turns the controls' notifications into calls on the model, each through Handle. Focus and clicks
// are settled first because the buttons send them too; what follows concerns the two boxes alone.
void TForm1::HandleCommand(HWND control, UINT code) {
  if (code == kFocusTaken) {
    // CreateControls marks just the controls of kTabOrder with ReportFocus, so what is left at the
    // end is the text box.
    const FormControl taken = control == Button1          ? FormControl::kEncodeButton
                              : control == Button2        ? FormControl::kDecodeButton
                              : control == Button3        ? FormControl::kClearButton
                              : control == CPassphraseBox ? FormControl::kPassphraseBox
                                                          : FormControl::kTextBox;
    Handle([this, taken] { return model_.FocusMoved(taken); });
    return;
  }
  if (code == BN_CLICKED) {
    if (control == Button1) Handle([this] { return model_.Pressed(Command::kEncode); });
    if (control == Button2) Handle([this] { return model_.Pressed(Command::kDecode); });
    if (control == Button3) Handle([this] { return model_.Pressed(Command::kClear); });
    return;
  }
  if (control != CPassphraseBox && control != CStrings) return;
  const FormBox box = control == CPassphraseBox ? FormBox::kPassphraseBox : FormBox::kTextBox;
  switch (code) {
    case EN_CHANGE:
      if (box == FormBox::kTextBox) {
        Handle([this] { return model_.TextEdited(TextBoxLength(CStrings)); });
      } else {
        // The model gets only the length, so the passphrase is not copied out of its box at each
        // keystroke.
        Handle([this] {
          return model_.PassphraseEdited(
              static_cast<std::size_t>(GetWindowTextLengthW(CPassphraseBox)));
        });
      }
      break;
    case kPassphraseRefused:
      Handle([this] { return model_.PassphraseRefused(); });
      break;
    case kEditFailed:
      Handle([this] { return model_.Failed(); });
      break;
    case kUndoAsked:
      Handle([this, box] { return model_.UndoAsked(box); });
      break;
    case kRedoAsked:
      Handle([this, box] { return model_.RedoAsked(box); });
      break;
    default:
      break;
  }
}

// The one path from an event to the window: action asks the model, Settle completes its outcome,
// calling the lambda if a text has to be transformed, and Apply carries it out. A throw in any of
// these leads to the model's Failed outcome instead. Apply can set off notifications that come
// back here before it returns, as SetFocus does through kFocusTaken.
template <typename Action>
void TForm1::Handle(Action action) {
  // No exception may unwind through the system's window procedures.
  try {
    Apply(model_.Settle(action(), [this](Direction direction) {
      // Both texts are read from the boxes when the transform runs, so no copy of the passphrase
      // is kept between commands.
      const SecretU16String passphrase = WindowText<SecretU16String>(CPassphraseBox);
      return transform_(TextBoxText(CStrings), passphrase, direction);
    }));
  } catch (...) {
    Apply(model_.Failed());
  }
}

// Carries out an outcome in an order that its parts depend on. The text comes before the
// selection, whose positions count in the new text; the state comes before the focus, since a
// button must be enabled to take it, and before the announcement, since the note must be showing.
// The message box and the second entry come last because they hold this call until the user is
// done.
void TForm1::Apply(const FormOutcome& outcome) {
  ApplyText(outcome);
  DrawState(outcome.state);
  if (outcome.history != FormOutcome::History::kNone) {
    HWND box = outcome.historyBox == FormBox::kTextBox ? CStrings : CPassphraseBox;
    SendMessageW(box, outcome.history == FormOutcome::History::kUndo ? EM_UNDO : EM_REDO, 0, 0);
  }
  if (outcome.typeLineBreak) TypeLineBreak(CStrings);
  if (outcome.selection) ApplySelection(*outcome.selection);
  if (outcome.focus) SetFocus(Control(*outcome.focus));
  if (outcome.beep) Beep(secondEntry_ ? secondEntry_ : form_);
  if (outcome.announce) Announce(*outcome.announce);
  // Two ways to end the dialog: it is closed outright when the model no longer counts it as open,
  // and otherwise its own OK or Cancel button is pressed for the user, so that the dialog ends
  // with that answer.
  if (secondEntry_ && !outcome.state.secondEntryOpen) {
    CloseSecondEntry(secondEntry_);
  } else if (secondEntry_ && outcome.closeSecondEntry != FormOutcome::DialogClose::kNone) {
    // As a click on the button would.
    const int button =
        outcome.closeSecondEntry == FormOutcome::DialogClose::kConfirm ? IDOK : IDCANCEL;
    SendMessageW(secondEntry_, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(secondEntry_, button)));
  }
  if (outcome.message) ShowMessage(form_, *outcome.message);
  if (outcome.askSecondEntry) AskSecondEntry();
}

// Draws the whole state after each outcome, not just what changed; DrawNote leaves alone a note
// that already stands as asked.
void TForm1::DrawState(const WindowState& state) {
  EnableWindow(Button1, state.buttons.button1Enabled);
  EnableWindow(Button2, state.buttons.button2Enabled);
  DrawNote(passphraseNote_, CPassphraseBox, state.passphraseNote,
           [this] { return model_.NoteClicked(FormBox::kPassphraseBox); });
  DrawNote(textNote_, CStrings, state.textNote,
           [this] { return model_.NoteClicked(FormBox::kTextBox); });
  // The dialog's note exists only between the opened and closing hooks of AskSecondEntry, so
  // secondEntry_ is set whenever this runs.
  if (secondEntryNote_) {
    DrawNote(*secondEntryNote_, GetDlgItem(secondEntry_, kRepeatedPassphraseBox),
             state.secondEntryNote, [this] { return model_.SecondEntryNoteClicked(); });
  }
}

void TForm1::DrawNote(Note& note, HWND control, const std::optional<std::u16string>& text,
                      const std::function<FormOutcome()>& clicked) {
  if (!text) {
    note.Hide();
  } else if (note.Control() != control || note.Text() != *text) {
    // The lambda holds its own copy of clicked: the note can be clicked long after the caller's
    // function object is gone.
    note.Show(control, *text, [this, clicked] { Handle(clicked); });
  }
}

// The note that has just appeared with that text; the dialog's first, which is in front.
void TForm1::Announce(const std::u16string& text) const {
  // The first match ends the search, so if two notes carry the same text only the earlier in this
  // list is announced.
  for (const Note* note :
       {secondEntryNote_ ? &*secondEntryNote_ : nullptr, &passphraseNote_, &textNote_}) {
    if (note && note->Control() && note->Text() == text) {
      note->Announce();
      return;
    }
  }
}

// The commands work on lines, never on display rows, so the text is read as it is. The new text
// is one edit that Ctrl+Z takes back, after the history before it is cut: the box keeps the whole
// text that each edit replaced, megabytes a step on long text, so memory stays bounded by the old
// and the new text (scripts/measure-win32-memory.sh). The model knows of the change already.
void TForm1::ApplyText(const FormOutcome& outcome) {
  if (outcome.text) {
    // With an event mask of 0 the box sends no EN_CHANGE, so the replacement does not come back to
    // the model as an edit by the user. The mask returned here is put back below.
    const LRESULT events = SendMessageW(CStrings, EM_SETEVENTMASK, 0, 0);
    SendMessageW(CStrings, EM_EMPTYUNDOBUFFER, 0, 0);
    ReplaceAllText(CStrings, *outcome.text);
    SendMessageW(CStrings, EM_SETEVENTMASK, 0, events);
  }
  // The rich edit control breaks at words, and a word longer than a row anywhere.
  if (outcome.wrap) SetTextBoxWrap(CStrings, *outcome.wrap != TextWrap::kOff);
}

void TForm1::ApplySelection(const Selection& selection) {
  HWND box = selection.box == FormBox::kPassphraseBox ? CPassphraseBox : CStrings;
  // EM_SETSEL takes an end, not a length: start 5 and length 3 select the characters 5 to 7, and
  // length 0 only places the caret. It does not scroll by itself, hence the next message.
  SendMessageW(box, EM_SETSEL, selection.start, selection.start + selection.length);
  SendMessageW(box, EM_SCROLLCARET, 0, 0);
}

// Runs the second passphrase entry and hands its end to the model. The hooks are called while
// AskPassphraseAgain is still running, so Handle works on the form and the dialog together in that
// time; the answer is dealt with after the dialog has closed.
void TForm1::AskSecondEntry() {
  SecondEntryHooks hooks;
  hooks.opened = [this](HWND dialog) {
    secondEntry_ = dialog;
    secondEntryNote_.emplace(Note::Place::kBelow);
  };
  // Its note stays under its box wherever the dialog goes.
  hooks.moved = [this] {
    if (secondEntryNote_) secondEntryNote_->FollowControl();
  };
  // From here on Apply and DrawState see no dialog: beeps go back to the form, and no note is
  // drawn for the second entry.
  hooks.closing = [this] {
    secondEntryNote_.reset();
    secondEntry_ = nullptr;
  };
  hooks.boxNotified = [this](WORD code) {
    if (code == EN_CHANGE) Handle([this] { return model_.SecondEntryEdited(); });
    if (code == kPassphraseRefused) Handle([this] { return model_.SecondEntryRefused(); });
    if (code == kEditFailed) Handle([this] { return model_.Failed(); });
  };
  // The same arrangement as in TakeKey; the dialog's box is reported as the passphrase box, and
  // the model tells them apart by the method called.
  hooks.keyPressed = [this](const MSG& message) {
    bool taken = false;
    Handle([&] {
      FormOutcome outcome =
          model_.SecondEntryKeyPressed(KeyPressOf(message, FormControl::kPassphraseBox));
      taken = outcome.keyTaken;
      return outcome;
    });
    return taken;
  };
  SecondEntry entry = AskPassphraseAgain(form_, hooks);
  switch (entry.end) {
    case SecondEntry::End::kConfirmed:
      // The first passphrase is read from its box again here, and the model is given both entries.
      Handle([&] {
        const SecretU16String passphrase = WindowText<SecretU16String>(CPassphraseBox);
        return model_.SecondEntryAnswered(passphrase, entry.repeated);
      });
      break;
    case SecondEntry::End::kCancelled:
      Handle([this] { return model_.SecondEntryCancelled(); });
      break;
    case SecondEntry::End::kClosed:
      break;  // the model closed it
    case SecondEntry::End::kFailed:
      Handle([this] { return model_.Failed(); });
      break;
  }
}

HWND TForm1::Control(FormControl control) const {
  switch (control) {
    case FormControl::kPassphraseBox:
      return CPassphraseBox;
    case FormControl::kTextBox:
      return CStrings;
    case FormControl::kEncodeButton:
      return Button1;
    case FormControl::kDecodeButton:
      return Button2;
    // The Clear button shares the return after the switch, so that every path returns a window.
    case FormControl::kClearButton:
      break;
  }
  return Button3;
}

}  // namespace velorna::win32
