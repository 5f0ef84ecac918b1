// SPDX-License-Identifier: MIT
// The window as a screen reader meets it, through the system's accessibility calls in this
// process: the objects a reader walks (no bevels, the clear button named without its carets) and
// the events it listens to (each note announced with its text). A reader in another process asks
// the same questions through COM.
#include <gtest/gtest.h>
#include <oleacc.h>
#include <richedit.h>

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
  // Whether the hook saw event for a control's object since the last seen.clear().
  bool Saw(DWORD event, ControlId id) const {
    return std::any_of(seen.begin(), seen.end(), [&](const WinEvent& each) {
      return each.event == event && each.window == Control(id) && each.object == OBJID_CLIENT;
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

TEST_F(AccessibilityTest, TheTextBoxIsWindowsOwnRichEditWhoseFocusAReaderHears) {
  // A reader meets the system's own text box (its UI Automation text pattern, on Windows) by its
  // class: the rich edit control's, in plain text.
  HWND box = Control(kCStrings);
  wchar_t className[64]{};
  GetClassNameW(box, className, 64);
  EXPECT_EQ(_wcsicmp(className, MSFTEDIT_CLASS), 0) << "class names are case-blind";
  EXPECT_EQ(SendMessageW(box, EM_GETTEXTMODE, 0, 0) & TM_PLAINTEXT, TM_PLAINTEXT);

  SetFocus(Control(kButton3));
  DeliverEvents();
  seen.clear();
  SetFocus(box);
  DeliverEvents();
  EXPECT_TRUE(Saw(EVENT_OBJECT_FOCUS, kCStrings)) << "no focus event for the text box";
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

TEST_F(AccessibilityTest, EachNoteIsAnnouncedWithItsTextEveryTimeItShows) {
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
    // The same note twice in a row is told twice: a reader may have missed the first.
    for (const int time : {1, 2}) {
      SCOPED_TRACE(testing::Message() << each.note << ", time " << time);
      DeliverEvents();
      seen.clear();
      each.raise();
      DeliverEvents();
      int announced = 0;
      for (const WinEvent& event : seen) {
        if (event.event != EVENT_OBJECT_LIVEREGIONCHANGED) continue;
        ++announced;
        EXPECT_EQ(NameFromEvent(event), each.text);
      }
      EXPECT_EQ(announced, 1) << "live region changes for the note";
    }
  }
}

}  // namespace
}  // namespace velorna::win32
