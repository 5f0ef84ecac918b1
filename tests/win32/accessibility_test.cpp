// SPDX-License-Identifier: MIT
// The window as a screen reader meets it, through the system's accessibility calls in this
// process: the objects a reader walks (no bevels, the clear button named without its carets) and
// the events it listens to (each note announced with its text). A reader in another process asks
// the same questions through COM.
#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/window_messages.h"
#include "win32/edit_boxes.h"
#include "win32/main_window.h"

namespace velorna::win32 {
namespace {

struct WinEvent {
  DWORD event;
  HWND window;
  LONG object;
  LONG child;
};

// The events an out-of-context hook saw, as a screen reader's hook sees them.
std::vector<WinEvent> seen;

void CALLBACK Record(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                     DWORD) {
  seen.push_back({event, window, object, child});
}

VARIANT Self() {
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

// The name a reader would speak for an object, or "<no name>".
std::u16string NameOf(IAccessible* object, VARIANT child) {
  BSTR name = nullptr;
  if (object->get_accName(child, &name) != S_OK || !name) return u"<no name>";
  std::u16string text(reinterpret_cast<const char16_t*>(name), SysStringLen(name));
  SysFreeString(name);
  return text;
}

// The value a reader reads for an object, or "<no value>".
std::u16string ValueOf(IAccessible* object) {
  BSTR value = nullptr;
  if (object->get_accValue(Self(), &value) != S_OK) return u"<no value>";
  std::u16string text(reinterpret_cast<const char16_t*>(value), SysStringLen(value));
  SysFreeString(value);
  return text;
}

LONG StateOf(IAccessible* object) {
  VARIANT state;
  VariantInit(&state);
  if (object->get_accState(Self(), &state) != S_OK || state.vt != VT_I4) return -1;
  return state.lVal;
}

LONG RoleOf(IAccessible* object, VARIANT child) {
  VARIANT role;
  VariantInit(&role);
  if (object->get_accRole(child, &role) != S_OK || role.vt != VT_I4) return -1;
  return role.lVal;
}

class AccessibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    form_ = new TForm1(GetModuleHandleW(nullptr));
    form_->Show(SW_SHOWNORMAL);
    seen.clear();
    hook_ = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, Record, 0, 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook_, nullptr);
  }
  void TearDown() override {
    if (hook_) UnhookWinEvent(hook_);
    delete form_;
    CoUninitialize();
  }

  // Out-of-context events reach the hook through this thread's messages, in the order they were
  // raised: once a marker event raised now has arrived, every event raised before it has too.
  void DeliverEvents() {
    static LONG markers = 0;
    const LONG marker = ++markers;
    NotifyWinEvent(kMarkerEvent, form_->Handle(), OBJID_CLIENT, marker);
    const auto arrived = [marker] {
      return std::any_of(seen.begin(), seen.end(), [marker](const WinEvent& each) {
        return each.event == kMarkerEvent && each.child == marker;
      });
    };
    const ULONGLONG deadline = GetTickCount64() + 10000;
    MSG message;
    while (!arrived()) {
      if (GetTickCount64() > deadline) {
        ADD_FAILURE() << "waited 10 s for the events raised so far to reach the hook";
        return;
      }
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
  }
  // An event of the application's own range, which nothing else raises.
  static constexpr DWORD kMarkerEvent = EVENT_AIA_START + 1;

  HWND Control(ControlId id) const { return GetDlgItem(form_->Handle(), id); }
  // A control's own object (OBJID_CLIENT) or its caret's (OBJID_CARET), as a reader asks for it.
  IAccessible* ObjectOf(ControlId id, LONG objectId = OBJID_CLIENT) const {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(Control(id), static_cast<DWORD>(objectId),
                                          IID_IAccessible, reinterpret_cast<void**>(&object)))) {
      return nullptr;
    }
    return object;
  }
  // Whether the hook saw event for a control's object since the last seen.clear().
  bool Saw(DWORD event, ControlId id, LONG objectId = OBJID_CLIENT) const {
    return std::any_of(seen.begin(), seen.end(), [&](const WinEvent& each) {
      return each.event == event && each.window == Control(id) && each.object == objectId;
    });
  }
  // As a paste over the whole text would: the text rule runs.
  void SetText(const char16_t* text) { ReplaceAllText(Control(kCStrings), text); }

  // The name a reader speaks for the object of an event, as it asks for it.
  static std::u16string NameFromEvent(const WinEvent& event) {
    IAccessible* object = nullptr;
    VARIANT child;
    VariantInit(&child);
    if (FAILED(AccessibleObjectFromEvent(event.window, static_cast<DWORD>(event.object),
                                         static_cast<DWORD>(event.child), &object, &child))) {
      return u"<no object>";
    }
    std::u16string name = NameOf(object, child);
    object->Release();
    return name;
  }

  TForm1* form_ = nullptr;
  HWINEVENTHOOK hook_ = nullptr;
};

TEST_F(AccessibilityTest, TheClearButtonIsReadAsSvuotaAndIsOtherwiseTheSystemsButton) {
  HWND button = Control(kButton3);
  IAccessible* named = nullptr;
  ASSERT_EQ(AccessibleObjectFromWindow(button, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                       reinterpret_cast<void**>(&named)),
            S_OK);
  IAccessible* standard = nullptr;
  ASSERT_EQ(CreateStdAccessibleObject(button, OBJID_CLIENT, IID_IAccessible,
                                      reinterpret_cast<void**>(&standard)),
            S_OK);
  EXPECT_EQ(NameOf(named, Self()), u"Svuota");
  EXPECT_EQ(NameOf(standard, Self()), u"^ Svuota ^") << "the caption the name replaces";
  // Role, state and place are the system's (a push button on Windows; Wine's oleacc says less).
  EXPECT_EQ(RoleOf(named, Self()), RoleOf(standard, Self()));
  VARIANT namedState;
  VARIANT standardState;
  ASSERT_EQ(named->get_accState(Self(), &namedState), S_OK);
  ASSERT_EQ(standard->get_accState(Self(), &standardState), S_OK);
  EXPECT_EQ(namedState.lVal, standardState.lVal);
  LONG place[2][4]{};
  ASSERT_EQ(named->accLocation(&place[0][0], &place[0][1], &place[0][2], &place[0][3], Self()),
            S_OK);
  ASSERT_EQ(standard->accLocation(&place[1][0], &place[1][1], &place[1][2], &place[1][3], Self()),
            S_OK);
  EXPECT_EQ(std::vector<LONG>(place[0], place[0] + 4), std::vector<LONG>(place[1], place[1] + 4));
  named->Release();
  standard->Release();

  // Tabbed to, as a reader learns of it: the focus event's object has the same name.
  SetFocus(button);
  DeliverEvents();
  bool focused = false;
  for (const WinEvent& event : seen) {
    if (event.event != EVENT_OBJECT_FOCUS || event.window != button) continue;
    focused = true;
    EXPECT_EQ(NameFromEvent(event), u"Svuota");
  }
  EXPECT_TRUE(focused) << "no focus event for the clear button";
}

TEST_F(AccessibilityTest, TheTextBoxIsReadAsTestoWithItsWholeTextAsValue) {
  IAccessible* box = ObjectOf(kCStrings);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(RoleOf(box, Self()), ROLE_SYSTEM_TEXT);
  EXPECT_EQ(NameOf(box, Self()), u"Testo");
  EXPECT_EQ(ValueOf(box), u"") << "empty at the start";
  // Its client area on the screen, where a reader's highlight and a magnifier go.
  RECT client{};
  GetClientRect(Control(kCStrings), &client);
  MapWindowPoints(Control(kCStrings), nullptr, reinterpret_cast<POINT*>(&client), 2);
  LONG place[4]{};
  ASSERT_EQ(box->accLocation(&place[0], &place[1], &place[2], &place[3], Self()), S_OK);
  EXPECT_EQ(std::vector<LONG>(place, place + 4),
            (std::vector<LONG>{client.left, client.top, client.right - client.left,
                               client.bottom - client.top}));

  // Each change of the text is told, and the value follows it, lines as the edit control gives
  // them (CR LF).
  DeliverEvents();
  seen.clear();
  SetText(u"uno\ndue");
  DeliverEvents();
  EXPECT_TRUE(Saw(EVENT_OBJECT_VALUECHANGE, kCStrings)) << "after a paste";
  EXPECT_EQ(ValueOf(box), u"uno\r\ndue");
  seen.clear();
  SendMessageW(Control(kButton2), BM_CLICK, 0, 0);  // DECODIFICA, with the empty passphrase
  DeliverEvents();
  EXPECT_TRUE(Saw(EVENT_OBJECT_VALUECHANGE, kCStrings)) << "after a command";
  const std::u16string decoded = TextBoxText(Control(kCStrings));
  ASSERT_EQ(std::count(decoded.begin(), decoded.end(), u'\r'), 1) << "still two lines";
  EXPECT_NE(decoded, u"uno\rdue") << "the command changed the text";
  EXPECT_EQ(ValueOf(box), std::u16string(decoded).replace(decoded.find(u'\r'), 1, u"\r\n"));
  seen.clear();
  SendMessageW(Control(kCStrings), WM_CHAR, u'x', 0);
  DeliverEvents();
  EXPECT_TRUE(Saw(EVENT_OBJECT_VALUECHANGE, kCStrings)) << "after a typed character";
  box->Release();
}

TEST_F(AccessibilityTest, TheTextBoxTellsOfItsFocusAndCaret) {
  IAccessible* box = ObjectOf(kCStrings);
  ASSERT_NE(box, nullptr);
  SetFocus(Control(kButton3));
  EXPECT_EQ(StateOf(box) & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED), STATE_SYSTEM_FOCUSABLE);
  SetText(u"abc");
  DeliverEvents();
  seen.clear();
  SetFocus(Control(kCStrings));
  DeliverEvents();
  EXPECT_EQ(StateOf(box) & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED),
            STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
  bool focused = false;
  for (const WinEvent& event : seen) {
    if (event.event != EVENT_OBJECT_FOCUS || event.window != Control(kCStrings)) continue;
    focused = true;
    EXPECT_EQ(NameFromEvent(event), u"Testo");
  }
  EXPECT_TRUE(focused) << "no focus event for the text box";
  box->Release();

  // A system caret, which magnifiers and the system's OBJID_CARET object follow (Wine 8 has
  // neither that object nor its location events; Windows makes both from this caret).
  const auto caretX = [] {
    POINT place{-1, -1};
    GetCaretPos(&place);
    return place.x;
  };
  SendMessageW(Control(kCStrings), EM_SETSEL, 0, 0);
  const LONG atStart = caretX();
  EXPECT_EQ(atStart, LOWORD(SendMessageW(Control(kCStrings), EM_POSFROMCHAR, 0, 0)));
  SendMessageW(Control(kCStrings), WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(caretX(), LOWORD(SendMessageW(Control(kCStrings), EM_POSFROMCHAR, 3, 0)));
  EXPECT_GT(caretX(), atStart) << "the caret after the text";
}

TEST_F(AccessibilityTest, TheTextBoxsValueSetByAReaderIsOneEditThatCtrlZTakesBack) {
  SetText(u"prima");
  IAccessible* box = ObjectOf(kCStrings);
  ASSERT_NE(box, nullptr);
  BSTR value = SysAllocString(L"dopo\r\nriga");
  EXPECT_EQ(box->put_accValue(Self(), value), S_OK);
  SysFreeString(value);
  EXPECT_EQ(TextBoxText(Control(kCStrings)), u"dopo\rriga");
  SendMessageW(Control(kCStrings), EM_UNDO, 0, 0);
  EXPECT_EQ(TextBoxText(Control(kCStrings)), u"prima");
  // A NUL would cut the text short: refused, nothing changed.
  value = SysAllocStringLen(L"a\0b", 3);
  EXPECT_EQ(box->put_accValue(Self(), value), E_INVALIDARG);
  SysFreeString(value);
  EXPECT_EQ(TextBoxText(Control(kCStrings)), u"prima");
  box->Release();
}

TEST_F(AccessibilityTest, TheFormsObjectsAreItsControlsWithNoBevels) {
  IAccessible* client = nullptr;
  ASSERT_EQ(AccessibleObjectFromWindow(form_->Handle(), static_cast<DWORD>(OBJID_CLIENT),
                                       IID_IAccessible, reinterpret_cast<void**>(&client)),
            S_OK);
  LONG count = 0;
  ASSERT_EQ(client->get_accChildCount(&count), S_OK);
  std::vector<VARIANT> children(static_cast<std::size_t>(count));
  LONG obtained = 0;
  ASSERT_TRUE(SUCCEEDED(AccessibleChildren(client, 0, count, children.data(), &obtained)));
  std::vector<HWND> windows;
  for (LONG index = 0; index < obtained; ++index) {
    VARIANT& child = children[static_cast<std::size_t>(index)];
    HWND window = nullptr;
    if (child.vt == VT_DISPATCH && child.pdispVal) {
      IAccessible* object = nullptr;
      if (SUCCEEDED(
              child.pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&object)))) {
        WindowFromAccessibleObject(object, &window);
        object->Release();
      }
    }
    windows.push_back(window);
    VariantClear(&child);
  }
  client->Release();
  const std::vector<HWND> controls = {Control(kLabel1),   Control(kCPassphraseBox),
                                      Control(kCStrings), Control(kButton1),
                                      Control(kButton2),  Control(kButton3)};
  EXPECT_EQ(windows, controls);
}

TEST_F(AccessibilityTest, EachNoteIsAnnouncedWithItsText) {
  struct Case {
    const char* note;
    std::function<void()> raise;
    std::u16string text;
  };
  const Case cases[] = {
      {"a refused passphrase character",
       [this] { SendMessageW(Control(kCPassphraseBox), WM_CHAR, 0x4E2D, 0); },
       PassphraseRefusalText()},
      {"plain text decoded",
       [this] {
         SetText(u"ciao mondo");
         SendMessageW(Control(kButton2), BM_CLICK, 0, 0);
       },
       MalformedLinesText({1, {1}})},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.note);
    DeliverEvents();
    seen.clear();
    each.raise();
    DeliverEvents();
    ASSERT_EQ(form_->CurrentNote().Text(), each.text);
    HWND balloon = form_->CurrentNote().Balloon();
    bool announced = false;
    for (const WinEvent& event : seen) {
      if (event.event != EVENT_OBJECT_LIVEREGIONCHANGED || event.window != balloon) continue;
      announced = true;
      EXPECT_EQ(NameFromEvent(event), each.text);
    }
    EXPECT_TRUE(announced) << "no live region change for the note";
  }
}

}  // namespace
}  // namespace velorna::win32
