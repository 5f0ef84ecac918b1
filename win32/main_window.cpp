// SPDX-License-Identifier: MIT
#include "win32/main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/cipher_text_check.h"
#include "app/passphrase_key.h"
#include "app/transform_lines.h"
#include "app/window_messages.h"
#include "win32/accessible_name.h"
#include "win32/edit_boxes.h"
#include "win32/failure_box.h"
#include "win32/repeat_passphrase_dialog.h"
#include "win32/resource.h"

namespace velorna::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"VelornaForm1";
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kFormExStyle = 0;
constexpr int kDialogFontPoints = 8;

// Places in pixels at 96 dpi, as the form was drawn.
constexpr RECT kClientArea{0, 0, 389, 313};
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

const Place& PlaceOf(ControlId id) {
  for (const Place& place : kPlaces) {
    if (place.id == id) return place;
  }
  throw std::logic_error("no place for control");
}

int Scaled(int pixels, UINT dpi) {
  return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

RECT Scaled(const RECT& rect, UINT dpi) {
  return {Scaled(rect.left, dpi), Scaled(rect.top, dpi), Scaled(rect.right, dpi),
          Scaled(rect.bottom, dpi)};
}

HWND CreateControl(HWND parent, ControlId id, const wchar_t* className, const wchar_t* text,
                   DWORD style, DWORD exStyle = 0) {
  HWND control =
      CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  if (!control) throw std::runtime_error("Unable to create the window's controls");
  return control;
}

// The system's upper case of one character (CharUpperW's form for a single character).
WPARAM UpperCase(WPARAM character) {
  return reinterpret_cast<WPARAM>(CharUpperW(reinterpret_cast<LPWSTR>(character)));
}

}  // namespace

TForm1::TForm1(HINSTANCE instance) : instance_(instance) {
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

  form_ = CreateWindowExW(kFormExStyle, kWindowClass,
                          reinterpret_cast<const wchar_t*>(kProgramTitle.data()), kFormStyle,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                          nullptr, instance, this);
  if (!form_) throw std::runtime_error("Unable to create the window");
  CreateControls();
  ApplyDpi(GetDpiForWindow(form_));
}

TForm1::~TForm1() {
  if (IsWindow(form_)) DestroyWindow(form_);
  if (font_) DeleteObject(font_);
  UnregisterClassW(kWindowClass, instance_);
}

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
  SetFocus(CPassphraseBox);
}

bool TForm1::PressAccessKey(const MSG& message) {
  if (message.message != WM_SYSCHAR || (message.hwnd != form_ && !IsChild(form_, message.hwnd))) {
    return false;
  }
  for (HWND button : {Button1, Button2, Button3}) {
    const std::u16string caption = WindowText(button);
    const std::size_t marker = caption.find(u'&');
    if (marker + 1 >= caption.size() ||
        UpperCase(caption[marker + 1]) != UpperCase(message.wParam)) {
      continue;
    }
    if (IsWindowEnabled(button)) {
      SendMessageW(form_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
    }
    return true;
  }
  return false;
}

void TForm1::CreateControls() {
  Label1 = CreateControl(form_, kLabel1, WC_STATICW, L"Password", SS_LEFT | SS_NOPREFIX);
  CPassphraseBox = CreateControl(form_, kCPassphraseBox, WC_EDITW, L"",
                                 WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
  MakePassphraseBox(CPassphraseBox);
  CStrings = CreateTextBox(form_, kCStrings);
  AnnotateAccessibleName(CStrings, u"Testo");  // the Qt window's and the page's name for it
  Button1 = CreateControl(form_, kButton1, WC_BUTTONW, L"&CODIFICA",
                          WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON);
  Button2 = CreateControl(form_, kButton2, WC_BUTTONW, L"&DECODIFICA",
                          WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON);
  Button3 = CreateControl(form_, kButton3, WC_BUTTONW, L"^ Svuota ^", WS_TABSTOP | BS_PUSHBUTTON);
  SetAccessibleName(Button3, u"Svuota");  // the carets are drawing, not words
}

void TForm1::ApplyDpi(UINT dpi) {
  dpi_ = dpi;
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
  if (font_) DeleteObject(font_);
  font_ = font;
  FitLabelToText();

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

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    form->form_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!form) return DefWindowProcW(window, message, wParam, lParam);
  return form->HandleMessage(message, wParam, lParam);
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const auto control = reinterpret_cast<HWND>(lParam);
      const UINT code = HIWORD(wParam);
      if (control == Button1 && code == BN_CLICKED) {
        Guarded(form_, [this] { Button1Click(); });
      } else if (control == Button2 && code == BN_CLICKED) {
        Guarded(form_, [this] { Button2Click(); });
      } else if (control == Button3 && code == BN_CLICKED) {
        Guarded(form_, [this] { Button3Click(); });
      } else if (control == CPassphraseBox && code == EN_CHANGE) {
        Guarded(form_, [this] { CPassphraseBoxChange(); });
      } else if (control == CStrings && code == EN_CHANGE) {
        Guarded(form_, [this] { CStringsChange(); });
      } else if (control == CPassphraseBox && code == kPassphraseRefused) {
        note_.Show(CPassphraseBox, PassphraseRefusalText());
      }
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC context = BeginPaint(form_, &paint);
      PaintBevels(context);
      EndPaint(form_, &paint);
      return 0;
    }
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      ApplyDpi(HIWORD(wParam));
      SetWindowPos(form_, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_MOVE:
      // A note stays where it was shown, so it goes when the window moves away from it.
      note_.Hide();
      return 0;
    case WM_ACTIVATE:
      // The window keeps the focus where it was when the user comes back to it.
      if (LOWORD(wParam) == WA_INACTIVE) {
        note_.Hide();
        focused_ = GetFocus();
      } else if (focused_ && IsWindow(focused_) && IsChild(form_, focused_)) {
        SetFocus(focused_);
      }
      return 0;
    case WM_CLOSE:
      DestroyWindow(form_);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(form_, message, wParam, lParam);
  }
}

void TForm1::Button1Click() {
  note_.Hide();
  const SecretU16String passphrase = WindowText<SecretU16String>(CPassphraseBox);
  switch (encodeGuard_.Next(passphrase.size())) {
    case EncodeStep::kRefuseEmptyPassphrase:
      SetFocus(CPassphraseBox);
      ShowFailure(form_, kEmptyPassphraseText);
      return;
    case EncodeStep::kAskAgain:
      if (!PassphraseConfirmed(passphrase)) return;
      break;
    case EncodeStep::kEncode:
      break;
  }
  RunLineCommand(Direction::Encode, TextBoxText(CStrings));
}

void TForm1::Button2Click() {
  note_.Hide();
  const std::u16string text = TextBoxText(CStrings);
  RunLineCommand(Direction::Decode, text);
  if (const MalformedLines malformed = FindMalformedLines(text); malformed.count != 0) {
    // Ctrl+Z, which the note offers, works where the focus is: in the text box.
    SetFocus(CStrings);
    note_.Show(CStrings, MalformedLinesText(malformed));
  }
}

// Asks for the passphrase again; a cancel changes nothing, a mismatch says so and changes nothing.
bool TForm1::PassphraseConfirmed(const SecretU16String& passphrase) {
  const std::optional<SecretU16String> repeated = AskPassphraseAgain(form_);
  if (!repeated) return false;
  if (encodeGuard_.Confirm(passphrase, *repeated)) return true;
  SetFocus(CPassphraseBox);
  SendMessageW(CPassphraseBox, EM_SETSEL, 0, -1);
  ShowFailure(form_, kPassphraseMismatchText);
  return false;
}

void TForm1::Button3Click() {
  if (TextBoxLength(CStrings) > 0) ReplaceTextBoxText(u"");
  SetFocus(CStrings);
}

void TForm1::CPassphraseBoxChange() {
  encodeGuard_.PassphraseChanged();
  if (note_.Control() == CPassphraseBox) note_.Hide();
  SetCommandButtons(PassphraseRule(static_cast<std::size_t>(GetWindowTextLengthW(CPassphraseBox))));
}

void TForm1::CStringsChange() {
  if (note_.Control() == CStrings) note_.Hide();
  SetCommandButtons(TextRule(TextBoxLength(CStrings)));
}

// The commands work on lines, never on display rows, so the text is read as it is; wrapping comes
// on once, after the command's one edit.
void TForm1::RunLineCommand(Direction direction, const std::u16string& text) {
  std::optional<std::u16string> result;
  try {
    const SecretU16String passphrase = WindowText<SecretU16String>(CPassphraseBox);
    result = TransformLines(text, PassphraseKey(passphrase), direction);
  } catch (const ETextModel& refusal) {
    // A refused command changes nothing: the text, its wrapping and its undo history stay.
    if (!refusal.Unencodable()) throw;
    ShowRefusal(*refusal.Unencodable());
    return;
  }
  // One edit for the whole text: its change runs the text rule once, and one undo restores it.
  if (result && *result != text) ReplaceTextBoxText(*result);
  SetWordWrap(true);
}

void TForm1::ShowRefusal(const UnencodableCharacter& refused) {
  // The character is selected first, so that it is in view beside the message.
  SendMessageW(CStrings, EM_SETSEL, refused.offset, refused.offset + refused.length);
  SendMessageW(CStrings, EM_SCROLLCARET, 0, 0);
  SetFocus(CStrings);
  ShowFailure(form_, LineRefusalText(refused));
}

// The text box keeps the whole text that each edit replaced, megabytes a step on long text, so a
// command or the clear first cuts the history: Ctrl+Z brings back the text as it was before it, and
// memory stays bounded by the old and the new text (scripts/measure-win32-memory.sh).
void TForm1::ReplaceTextBoxText(const std::u16string& text) {
  SendMessageW(CStrings, EM_EMPTYUNDOBUFFER, 0, 0);
  ReplaceAllText(CStrings, text);
}

void TForm1::SetWordWrap(bool on) {
  // Each change lays the whole text out again.
  if (on == wordWrap_) return;
  SetTextBoxWrap(CStrings, on);
  wordWrap_ = on;
}

void TForm1::SetCommandButtons(ButtonStates states) {
  EnableWindow(Button1, states.button1Enabled);
  EnableWindow(Button2, states.button2Enabled);
}

}  // namespace velorna::win32
