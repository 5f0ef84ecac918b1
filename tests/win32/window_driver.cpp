// SPDX-License-Identifier: MIT
#include "tests/win32/window_driver.h"

#include <commctrl.h>
#include <oleacc.h>

#include <atomic>
#include <cstring>
#include <cwctype>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "win32/edit_boxes.h"
#include "win32/message_loop.h"
#include "win32/repeat_passphrase_dialog.h"

namespace velorna::win32 {
namespace {

// A key no keyboard has, pressed after each step with a number of its own (its scan code): when
// the window's thread takes it from its queue, it has handled everything sent before it, whatever
// modal loop (dialog, message box, menu) runs.
constexpr WORD kSettleKey = VK_F24;

// How long a wait for the window (in front, a dialog open, the clipboard free) lasts before the
// test fails: long enough for a machine busy with other builds, which costs nothing when all goes
// well.
constexpr ULONGLONG kWaitLimitMs = 30000;

// Polls until ready() holds, for at most kWaitLimitMs; whether it held.
template <typename Condition>
bool PollUntil(Condition ready) {
  const ULONGLONG deadline = GetTickCount64() + kWaitLimitMs;
  while (!ready()) {
    if (GetTickCount64() > deadline) return false;
    Sleep(50);
  }
  return true;
}

std::atomic<int> settledMark{-1};      // the number of the last settle key the window took
std::atomic<HWND> settledAt{nullptr};  // the window that the keyboard gave it to
// Mouse button releases that the window's thread has taken from its queue. Wine may hand the
// thread a key sent after a click before the click's release, so a click is settled only once its
// release has been taken.
std::atomic<int> buttonsReleased{0};
// Where the last pointer move that the window's thread took from its queue was, on the screen.
std::atomic<LONG> lastMoveX{-1}, lastMoveY{-1};

// An event of the application's own range, which nothing else raises: raised by the window's
// thread as it takes each settle key, so that once it reaches the test's hook every event the
// window raised before has too.
constexpr DWORD kSettledEvent = EVENT_AIA_START + 1;

// What accessibility clients heard from the window's thread, as a screen reader's hook hears it.
std::atomic<DWORD> windowThread{0};
std::atomic<int> settledEvent{-1};  // the number of the last settle key whose event arrived
std::mutex heardLock;
int soundsHeard = 0;                     // EVENT_SYSTEM_SOUND
std::optional<std::u16string> lastTold;  // the name of the last live region that changed

// The name a reader speaks for the object of an event, as it asks for it.
std::u16string NameFromEvent(HWND window, LONG object, LONG child) {
  IAccessible* accessible = nullptr;
  VARIANT which;
  VariantInit(&which);
  if (FAILED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object),
                                       static_cast<DWORD>(child), &accessible, &which))) {
    return u"<no accessible object>";
  }
  BSTR name = nullptr;
  std::u16string text = u"<no name>";
  if (accessible->get_accName(which, &name) == S_OK && name) {
    text.assign(reinterpret_cast<const char16_t*>(name), SysStringLen(name));
    SysFreeString(name);
  }
  VariantClear(&which);
  accessible->Release();
  return text;
}

void CALLBACK Hear(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
  if (event == kSettledEvent) {
    settledEvent = static_cast<int>(child);
    return;
  }
  if (!window || GetWindowThreadProcessId(window, nullptr) != windowThread) return;
  if (event == EVENT_SYSTEM_SOUND && object == OBJID_SOUND) {
    const std::lock_guard<std::mutex> hold(heardLock);
    ++soundsHeard;
  } else if (event == EVENT_OBJECT_LIVEREGIONCHANGED) {
    std::u16string name = NameFromEvent(window, object, child);
    const std::lock_guard<std::mutex> hold(heardLock);
    lastTold = std::move(name);
  }
}

LRESULT CALLBACK CatchSettleKey(int code, WPARAM removal, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && removal == PM_REMOVE &&
      (message->message == WM_LBUTTONUP || message->message == WM_RBUTTONUP)) {
    ++buttonsReleased;
  }
  if (code == HC_ACTION && removal == PM_REMOVE && message->message == WM_MOUSEMOVE) {
    lastMoveX = message->pt.x;
    lastMoveY = message->pt.y;
  }
  if (code == HC_ACTION && removal == PM_REMOVE &&
      (message->message == WM_KEYDOWN || message->message == WM_KEYUP) &&
      message->wParam == kSettleKey) {
    if (message->message == WM_KEYUP) {
      const int mark = static_cast<int>((message->lParam >> 16) & 0xFF);
      NotifyWinEvent(kSettledEvent, message->hwnd, OBJID_CLIENT, mark);
      settledAt = message->hwnd;  // set first: whoever sees the mark reads it
      settledMark = mark;
    }
    message->message = WM_NULL;
  }
  return CallNextHookEx(nullptr, code, removal, lParam);
}

INPUT Key(WORD key, bool up, bool unicode = false) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  if (unicode) {
    input.ki.wScan = key;
    input.ki.dwFlags = KEYEVENTF_UNICODE;
  } else {
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    const bool extended = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN ||
                          key == VK_HOME || key == VK_END || key == VK_PRIOR || key == VK_NEXT ||
                          key == VK_INSERT || key == VK_DELETE || key == VK_APPS;
    if (extended) input.ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
  }
  if (up) input.ki.dwFlags |= KEYEVENTF_KEYUP;
  return input;
}

WORD VirtualKey(const std::string& name) {
  static const std::map<std::string, WORD> named = {
      {"ctrl", VK_CONTROL},   {"shift", VK_SHIFT},   {"alt", VK_MENU},      {"tab", VK_TAB},
      {"enter", VK_RETURN},   {"return", VK_RETURN}, {"escape", VK_ESCAPE}, {"esc", VK_ESCAPE},
      {"space", VK_SPACE},    {"left", VK_LEFT},     {"right", VK_RIGHT},   {"up", VK_UP},
      {"down", VK_DOWN},      {"home", VK_HOME},     {"end", VK_END},       {"delete", VK_DELETE},
      {"backspace", VK_BACK}, {"insert", VK_INSERT}, {"apps", VK_APPS},     {"menu", VK_APPS},
      {"pageup", VK_PRIOR},   {"pagedown", VK_NEXT}, {"f10", VK_F10},
  };
  std::string lower;
  for (const char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (const auto found = named.find(lower); found != named.end()) return found->second;
  if (lower.size() == 1 && std::isalnum(static_cast<unsigned char>(lower[0]))) {
    return static_cast<WORD>(std::toupper(static_cast<unsigned char>(lower[0])));
  }
  throw std::invalid_argument("no key named " + name);
}

// The top-level windows of a thread that are shown, the form's dialogs and message boxes among
// them.
std::vector<HWND> ShownWindows(DWORD thread) {
  std::vector<HWND> windows;
  EnumThreadWindows(
      thread,
      [](HWND window, LPARAM found) {
        if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}

std::u16string ClassOf(HWND window) {
  wchar_t name[64]{};
  GetClassNameW(window, name, 64);
  return reinterpret_cast<const char16_t*>(name);
}

RECT ScreenRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

}  // namespace

struct WindowDriver::Ui {
  std::thread thread;
  DWORD threadId = 0;
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HWND form = nullptr;
  std::string failure;
  HRESULT com = E_FAIL;  // this thread's, for the accessible objects of the events it hears
  HWINEVENTHOOK events = nullptr;
};

WindowDriver::WindowDriver(TransformFunction transform) : ui_(std::make_unique<Ui>()) {
  ui_->thread = std::thread([ui = ui_.get(), transform = std::move(transform)] {
    ui->threadId = GetCurrentThreadId();
    const HRESULT ole = OleInitialize(nullptr);
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, CatchSettleKey, nullptr, GetCurrentThreadId());
    try {
      TForm1 form(GetModuleHandleW(nullptr), transform);
      form.Show(SW_SHOWNORMAL);
      ui->form = form.Handle();
      SetEvent(ui->ready);
      RunMessageLoop(form);
    } catch (const std::exception& failure) {
      ui->failure = failure.what();
      SetEvent(ui->ready);
    }
    UnhookWindowsHookEx(hook);
    if (SUCCEEDED(ole)) OleUninitialize();
  });
  WaitForSingleObject(ui_->ready, INFINITE);
  windowThread = ui_->threadId;
  ui_->com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Out of context, as a screen reader listens: the events come through this thread's messages.
  ui_->events = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, Hear, 0, 0, WINEVENT_OUTOFCONTEXT);
  if (!ui_->failure.empty()) {
    ui_->thread.join();
    throw std::runtime_error(ui_->failure);
  }
  form_ = ui_->form;
  // Keys go to the window in front, as they would from a keyboard.
  const bool inFront = PollUntil([this] {
    if (GetForegroundWindow() == form_) return true;
    SetForegroundWindow(form_);
    return false;
  });
  if (!inFront || !WaitForKeyboard(form_)) {
    PostMessageW(form_, WM_CLOSE, 0, 0);
    ui_->thread.join();
    throw std::runtime_error(inFront ? "the keyboard did not reach the window in 30 s"
                                     : "the window did not come to the front in 30 s");
  }
}

WindowDriver::~WindowDriver() {
  // A dialog or box left open ends first, as Esc would end it.
  while (const auto dialog = Dialog()) {
    PostMessageW(dialog->window, WM_CLOSE, 0, 0);
    Settle();
  }
  PostMessageW(form_, WM_CLOSE, 0, 0);
  ui_->thread.join();
  CloseHandle(ui_->ready);
  if (ui_->events) UnhookWinEvent(ui_->events);
  if (SUCCEEDED(ui_->com)) CoUninitialize();
  const std::lock_guard<std::mutex> hold(heardLock);
  soundsHeard = 0;
  lastTold.reset();
}

void WindowDriver::Send(INPUT* inputs, UINT count) {
  if (SendInput(count, inputs, sizeof(INPUT)) != count) {
    throw std::runtime_error("SendInput refused the input");
  }
  Settle();
}

// A long command (encoding tens of thousands of characters, laid out again with wrap) may hold the
// window's thread for a while. Input sent while no window of ours was in front (a dialog opening
// or closing) is lost: the key goes again while the window's thread waits for input.
void WindowDriver::Settle() {
  static int mark = 0;
  mark = (mark + 1) % 256;
  const auto sendMark = [] {
    INPUT keys[] = {Key(kSettleKey, false), Key(kSettleKey, true)};
    for (INPUT& key : keys) key.ki.wScan = static_cast<WORD>(mark);
    SendInput(2, keys, sizeof(INPUT));
  };
  sendMark();
  const ULONGLONG deadline = GetTickCount64() + 120000;
  ULONGLONG again = GetTickCount64() + 2000;
  while (settledMark != mark) {
    if (!IsWindow(form_)) throw std::runtime_error("the window has closed");
    if (GetTickCount64() > deadline) {
      // Where the keys went instead, for whoever reads the failure.
      const std::u16string front = ClassOf(GetForegroundWindow());
      throw std::runtime_error("the window did not take its input within 120 s; in front: a " +
                               std::string(front.begin(), front.end()));
    }
    Sleep(10);
    DWORD_PTR answer = 0;
    if (GetTickCount64() > again &&
        SendMessageTimeoutW(form_, WM_NULL, 0, 0, SMTO_BLOCK, 100, &answer) != 0) {
      sendMark();
      again = GetTickCount64() + 2000;
    }
  }
  DeliverEvents(mark);
}

// The window's thread raised an event of its own as it took the settle key: the events before it
// have reached the hook once that one has.
void WindowDriver::DeliverEvents(int mark) {
  if (!ui_->events) return;
  const ULONGLONG deadline = GetTickCount64() + kWaitLimitMs;
  MSG message;
  while (settledEvent != mark) {
    if (GetTickCount64() > deadline) {
      throw std::runtime_error("the window's events did not arrive in 30 s");
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
}

int WindowDriver::SoundsHeard() {
  const std::lock_guard<std::mutex> hold(heardLock);
  return std::exchange(soundsHeard, 0);
}

std::optional<std::u16string> WindowDriver::LastTold() {
  const std::lock_guard<std::mutex> hold(heardLock);
  return std::exchange(lastTold, std::nullopt);
}

std::vector<INPUT> WindowDriver::ChordInputs(std::string_view chord, bool down, bool up) {
  std::vector<WORD> keys;
  std::size_t from = 0;
  // "ctrl++" would be ambiguous; no test names the plus key.
  while (from <= chord.size()) {
    std::size_t plus = chord.find('+', from);
    if (plus == std::string_view::npos) plus = chord.size();
    keys.push_back(VirtualKey(std::string(chord.substr(from, plus - from))));
    from = plus + 1;
  }
  std::vector<INPUT> inputs;
  if (down) {
    for (const WORD key : keys) inputs.push_back(Key(key, false));
  }
  if (up) {
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) inputs.push_back(Key(*key, true));
  }
  return inputs;
}

std::vector<INPUT> WindowDriver::TypeInputs(std::u16string_view text) {
  std::vector<INPUT> inputs;
  for (const char16_t unit : text) {
    // The keys that a keyboard has for them, which a focused button or the form may act on.
    const WORD key = unit == u'\n' || unit == u'\r' ? VK_RETURN
                     : unit == u' '                 ? VK_SPACE
                     : unit == u'\t'                ? VK_TAB
                                                    : 0;
    if (key != 0) {
      inputs.push_back(Key(key, false));
      inputs.push_back(Key(key, true));
    } else {
      inputs.push_back(Key(unit, false, true));
      inputs.push_back(Key(unit, true, true));
    }
  }
  return inputs;
}

std::vector<INPUT> WindowDriver::KeyInputs(std::string_view chords) {
  std::vector<INPUT> inputs;
  std::size_t start = 0;
  while (start < chords.size()) {
    std::size_t end = chords.find(' ', start);
    if (end == std::string_view::npos) end = chords.size();
    if (end > start) {
      const std::vector<INPUT> chord = ChordInputs(chords.substr(start, end - start), true, true);
      inputs.insert(inputs.end(), chord.begin(), chord.end());
    }
    start = end + 1;
  }
  return inputs;
}

void WindowDriver::Keys(std::string_view chords, std::u16string_view typedBehind) {
  Keys(chords, TypeInputs(typedBehind));
}

void WindowDriver::Keys(std::string_view chords, const std::vector<INPUT>& behind) {
  std::vector<INPUT> inputs = KeyInputs(chords);
  inputs.insert(inputs.end(), behind.begin(), behind.end());
  if (!inputs.empty()) Send(inputs.data(), static_cast<UINT>(inputs.size()));
}

void WindowDriver::Hold(std::string_view chord, int repeats) {
  std::vector<INPUT> inputs = ChordInputs(chord, true, false);
  // The keyboard repeats the last key of the chord.
  const INPUT repeated = inputs.back();
  for (int i = 0; i < repeats; ++i) inputs.push_back(repeated);
  const std::vector<INPUT> release = ChordInputs(chord, false, true);
  inputs.insert(inputs.end(), release.begin(), release.end());
  Send(inputs.data(), static_cast<UINT>(inputs.size()));
}

void WindowDriver::Type(std::u16string_view text) {
  std::vector<INPUT> inputs = TypeInputs(text);
  if (!inputs.empty()) Send(inputs.data(), static_cast<UINT>(inputs.size()));
}

namespace {

INPUT MouseTo(POINT screen) {
  // Absolute moves are in 65,536ths of the primary screen; aim at the pixel's middle.
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(2 * screen.x + 1, 65536, 2 * width);
  input.mi.dy = MulDiv(2 * screen.y + 1, 65536, 2 * height);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return input;
}

INPUT Button(DWORD flag) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flag;
  return input;
}

POINT ToScreen(HWND control, POINT at) {
  ClientToScreen(control, &at);
  return at;
}

}  // namespace

void WindowDriver::Click(HWND control, POINT at, bool right, const std::vector<INPUT>& behind) {
  ClickAt(ToScreen(control, at), right ? 1 : 0, behind);
}

void WindowDriver::DoubleClick(HWND control, POINT at) {
  ClickAt(ToScreen(control, at), 2, {});
}

// kind 0: a left click, 1: a right click, 2: a double click with the left button.
void WindowDriver::ClickAt(POINT screen, int kind, const std::vector<INPUT>& behind) {
  MovePointer(screen);
  const bool right = kind == 1;
  std::vector<INPUT> inputs = {Button(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN),
                               Button(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP)};
  if (kind == 2) inputs.insert(inputs.end(), {inputs[0], inputs[1]});
  inputs.insert(inputs.end(), behind.begin(), behind.end());
  SendMouse(inputs.data(), static_cast<UINT>(inputs.size()));
}

// Wine turns its own pointer moves into moves of the X pointer too, which may reach the window
// after later input: a button pressed just after a move may meet the pointer where it was before
// (a click on Svuota taken nowhere, 1 run in 20 of a note row), or a move back to a drag's middle
// may end the selection there. So the pointer is where it was sent once the last move that the
// window took, twice in a row, is there. A move to where the pointer already is makes no message
// at all (after a late move elsewhere, or with the pointer there before the window opened), so each
// try that finds the last move elsewhere goes a pixel aside first.
void WindowDriver::MovePointer(POINT to) {
  INPUT moves[] = {MouseTo({to.x, to.y + 1}), MouseTo(to)};
  int atPlace = 0;
  const bool moved = PollUntil([&] {
    const bool there = lastMoveX == to.x && lastMoveY == to.y;
    atPlace = there ? atPlace + 1 : 0;
    if (there) {
      Send(&moves[1], 1);
    } else {
      Send(moves, 2);
    }
    return atPlace == 2;
  });
  if (!moved) throw std::runtime_error("the window did not take the pointer's move in 30 s");
}

void WindowDriver::SendMouse(INPUT* inputs, UINT count) {
  const int released = buttonsReleased;
  if (SendInput(count, inputs, sizeof(INPUT)) != count) {
    throw std::runtime_error("SendInput refused the input");
  }
  // A click that landed on no window of ours (one that went just then) is never taken: the
  // caller finds out from what the window shows.
  PollUntil([&] { return buttonsReleased != released; });
  Settle();
}

void WindowDriver::Drag(HWND control, POINT from, POINT to) {
  const POINT start = ToScreen(control, from);
  const POINT end = ToScreen(control, to);
  MovePointer(start);
  INPUT press[] = {Button(MOUSEEVENTF_LEFTDOWN),
                   MouseTo({(start.x + end.x) / 2, (start.y + end.y) / 2})};
  Send(press, 2);
  MovePointer(end);
  INPUT release = Button(MOUSEEVENTF_LEFTUP);
  SendMouse(&release, 1);
}

POINT WindowDriver::TextBoxPoint(std::size_t offset) const {
  POINTL place{};
  SendMessageW(Control(kCStrings), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&place),
               static_cast<LPARAM>(offset));
  // A little right of the character's left edge and below its top: inside it, before its middle.
  return {place.x + 1, place.y + 4};
}

void WindowDriver::SetClipboard(std::u16string_view text) {
  if (!PollUntil([] { return OpenClipboard(nullptr) != FALSE; })) {
    throw std::runtime_error("the clipboard stayed busy for 30 s");
  }
  EmptyClipboard();
  const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  auto* units = static_cast<char16_t*>(GlobalLock(memory));
  std::memcpy(units, text.data(), text.size() * sizeof(char16_t));
  units[text.size()] = u'\0';
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

std::u16string WindowDriver::Clipboard() {
  std::u16string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const char16_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

std::u16string WindowDriver::Text() const {
  return TextBoxText(Control(kCStrings));
}

std::u16string WindowDriver::PassphraseShown() const {
  HWND box = Control(kCPassphraseBox);
  const auto mask = static_cast<char16_t>(SendMessageW(box, EM_GETPASSWORDCHAR, 0, 0));
  return std::u16string(static_cast<std::size_t>(GetWindowTextLengthW(box)), mask);
}

HWND WindowDriver::Focus() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(ui_->threadId, &info);
  return info.hwndFocus;
}

std::pair<std::size_t, std::size_t> WindowDriver::Selection(HWND box) const {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

std::optional<HWND> WindowDriver::NoteWindow(HWND control) const {
  for (HWND window : ShownWindows(ui_->threadId)) {
    if (ClassOf(window) != u"tooltips_class32" ||
        GetWindow(window, GW_OWNER) != GetAncestor(control, GA_ROOT)) {
      continue;
    }
    // A balloon lies at the middle of its control, over its lower edge or just under it; the
    // passphrase box's ends above the text box.
    const RECT balloon = ScreenRect(window);
    const RECT place = ScreenRect(control);
    const LONG middle = (place.left + place.right) / 2;
    const LONG height = (balloon.top + balloon.bottom) / 2;
    if (middle < balloon.left || middle > balloon.right || balloon.top < place.top ||
        height > place.bottom + 60) {
      continue;
    }
    return window;
  }
  return std::nullopt;
}

std::optional<std::u16string> WindowDriver::Note(HWND control) const {
  if (const auto window = NoteWindow(control)) {
    std::u16string text(1024, u'\0');
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = GetAncestor(control, GA_ROOT);
    tool.uId = 1;
    tool.lpszText = reinterpret_cast<wchar_t*>(text.data());
    SendMessageW(*window, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    text.resize(text.find(u'\0'));
    return text;
  }
  return std::nullopt;
}

std::optional<OpenDialog> WindowDriver::Dialog() const {
  for (HWND window : ShownWindows(ui_->threadId)) {
    if (ClassOf(window) != u"#32770") continue;
    OpenDialog dialog;
    dialog.window = window;
    dialog.title.resize(256);
    dialog.title.resize(static_cast<std::size_t>(
        GetWindowTextW(window, reinterpret_cast<wchar_t*>(dialog.title.data()), 256)));
    // A message box's text is its static control 0xFFFF.
    if (HWND text = GetDlgItem(window, 0xFFFF)) {
      dialog.text.resize(static_cast<std::size_t>(GetWindowTextLengthW(text)) + 1);
      dialog.text.resize(static_cast<std::size_t>(
          GetWindowTextW(text, reinterpret_cast<wchar_t*>(dialog.text.data()),
                         static_cast<int>(dialog.text.size()))));
    }
    return dialog;
  }
  return std::nullopt;
}

std::optional<OpenDialog> WindowDriver::WaitForDialog(std::u16string_view title) {
  std::optional<OpenDialog> dialog;
  // The window opens its modals as it takes the input that asks for them, before it settles: a
  // short wait is for the system's drawing alone.
  const ULONGLONG deadline = GetTickCount64() + 5000;
  const bool opened = PollUntil([&] {
    if (GetTickCount64() > deadline) return true;
    dialog = Dialog();
    return dialog && dialog->title == title;
  });
  if (!opened || !dialog || dialog->title != title || !WaitForKeyboard(dialog->window)) {
    return std::nullopt;
  }
  return dialog;
}

// The system says which window is in front before Wine hands it the keyboard: the settle key
// tells where keys go now.
bool WindowDriver::WaitForKeyboard(HWND window) {
  return PollUntil([&] {
    Settle();
    // A window in front whose focus is nowhere yet takes the keys itself.
    const HWND at = settledAt;
    return at ? GetAncestor(at, GA_ROOT) == window : GetForegroundWindow() == window;
  });
}

std::optional<HWND> WindowDriver::SecondEntryBox() {
  const auto dialog = WaitForDialog(u"Ripeti la password");
  if (!dialog) return std::nullopt;
  return GetDlgItem(dialog->window, kRepeatedPassphraseBox);
}

// A dialog that has just come to the front may lose input that the system sent it while it came
// (Wine hands the keyboard over after it says so): typing that did not arrive goes again.
bool WindowDriver::AnswerSecondEntry(std::u16string_view typed, std::string_view how) {
  const auto box = SecondEntryBox();
  if (!box) return false;
  for (int tries = 0; GetWindowTextLengthW(*box) == 0; ++tries) {
    if (tries == 5) return false;
    Type(typed);
    if (typed.empty()) break;
  }
  return EndSecondEntry(how);
}

bool WindowDriver::EndSecondEntry(std::string_view how) {
  const auto box = SecondEntryBox();
  if (!box) return false;
  HWND dialog = GetAncestor(*box, GA_ROOT);
  if (how == "enter" || how == "escape") {
    Keys(how);
  } else {
    HWND button = GetDlgItem(dialog, how == "ok" ? IDOK : IDCANCEL);
    RECT client{};
    GetClientRect(button, &client);
    for (int tries = 0; IsWindow(dialog) && tries < 5; ++tries) {
      Click(button, {client.right / 2, client.bottom / 2});
    }
  }
  if (IsWindow(dialog)) return false;
  return Dialog() || WaitForKeyboard(form_);
}

std::optional<HWND> WindowDriver::PopupMenu() const {
  for (HWND window : ShownWindows(ui_->threadId)) {
    if (ClassOf(window) == u"#32768") return window;
  }
  return std::nullopt;
}

bool WindowDriver::ChooseMenuItem(std::u16string_view caption) {
  std::optional<HWND> window;
  if (!PollUntil([&] { return (window = PopupMenu()).has_value(); })) return false;
  const auto menu = reinterpret_cast<HMENU>(SendMessageW(*window, MN_GETHMENU, 0, 0));
  const int count = GetMenuItemCount(menu);
  for (int item = 0; item < count; ++item) {
    wchar_t text[128]{};
    GetMenuStringW(menu, static_cast<UINT>(item), text, 128, MF_BYPOSITION);
    std::u16string shown;  // as it reads, without the access key's mark
    for (const wchar_t* c = text; *c; ++c) {
      if (*c != L'&') shown += static_cast<char16_t>(*c);
    }
    if (shown != caption) continue;
    RECT place{};
    if (!GetMenuItemRect(nullptr, menu, static_cast<UINT>(item), &place)) return false;
    ClickAt({(place.left + place.right) / 2, (place.top + place.bottom) / 2}, 0, {});
    // A greyed item takes no click and the menu stays: a person then leaves it with Esc.
    if (PopupMenu()) Keys("escape");
    return !PopupMenu();
  }
  Keys("escape");
  return false;
}

POINT WindowDriver::BoxPoint(HWND box, std::size_t offset) const {
  if (box == Control(kCStrings)) return TextBoxPoint(offset);
  // The edit control places every character but none after the last: that place is one
  // character's width on.
  RECT client{};
  GetClientRect(box, &client);
  const auto length = static_cast<std::size_t>(GetWindowTextLengthW(box));
  const auto left = [box](std::size_t at) {
    return static_cast<LONG>(static_cast<short>(LOWORD(SendMessageW(box, EM_POSFROMCHAR, at, 0))));
  };
  LONG x = 2;
  if (offset < length) {
    x = left(offset) + 1;
  } else if (length != 0) {
    const LONG width = length > 1 ? left(1) - left(0) : 6;
    x = left(length - 1) + width + 1;
  }
  return {x, client.bottom / 2};
}

bool WindowDriver::CloseMessageBox(const OpenDialog& box, std::string_view how) {
  HWND ok = GetDlgItem(box.window, IDOK);
  RECT client{};
  if (ok) GetClientRect(ok, &client);
  for (int tries = 0; IsWindow(box.window); ++tries) {
    if (tries == 5) return false;
    if (how == "ok" && ok) {
      Click(ok, {client.right / 2, client.bottom / 2});
    } else {
      Keys(how == "escape" ? "escape" : "enter");
    }
  }
  return Dialog() || WaitForKeyboard(form_);
}

}  // namespace velorna::win32
