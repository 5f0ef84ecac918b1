// SPDX-License-Identifier: MIT
// The native window in this process, driven through its controls' messages: the form's layout, the
// two button rules as wired, and what the commands leave behind (word wrap, undo, focus).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "win32/main_window.h"

namespace velorna::win32 {
namespace {

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override { form_.Show(SW_SHOWNORMAL); }

  HWND Control(ControlId id) const { return GetDlgItem(form_.Handle(), id); }

  std::wstring Text(ControlId id) const {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Control(id))) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(Control(id), text.data(), static_cast<int>(text.size()))));
    return text;
  }

  // As a paste over the whole text would: the box reports the change and the rules run. (A
  // multi-line box reports no change for WM_SETTEXT.)
  void SetText(ControlId id, const wchar_t* text) {
    SendMessageW(Control(id), EM_SETSEL, 0, -1);
    SendMessageW(Control(id), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
  }

  void Click(ControlId id) { SendMessageW(Control(id), BM_CLICK, 0, 0); }

  bool Enabled(ControlId id) const { return IsWindowEnabled(Control(id)) != FALSE; }

  // The edit controls' largest limit; their default is 32767 characters.
  static constexpr std::uint32_t kNoLimit = 0x7FFFFFFE;
  std::uint32_t TextLimit(ControlId id) const {
    return static_cast<std::uint32_t>(SendMessageW(Control(id), EM_GETLIMITTEXT, 0, 0));
  }

  bool WordWrap() const {
    return (GetWindowLongPtrW(Control(kCStrings), GWL_STYLE) & ES_AUTOHSCROLL) == 0;
  }

  TForm1 form_{GetModuleHandleW(nullptr)};
};

TEST_F(FormTest, ControlsSitWhereTheFormPlacesThemWithTheirCaptions) {
  HWND form = form_.Handle();
  RECT client{};
  GetClientRect(form, &client);
  EXPECT_EQ(client.right, 389);
  EXPECT_EQ(client.bottom, 313);
  const LONG_PTR style = GetWindowLongPtrW(form, GWL_STYLE);
  EXPECT_EQ(style & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0) << "fixed size, no maximise box";
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_SYSMENU), WS_MINIMIZEBOX | WS_SYSMENU);

  const struct {
    ControlId id;
    RECT place;
    const wchar_t* caption;
  } controls[] = {
      {kLabel1, {64, 21, 64 + 46, 21 + 13}, L"Password"},
      {kCPassphraseBox, {112, 16, 112 + 201, 16 + 21}, L""},
      {kCStrings, {24, 64, 24 + 329, 64 + 177}, L""},
      {kButton1, {32, 264, 32 + 145, 264 + 25}, L"&CODIFICA"},
      {kButton2, {200, 264, 200 + 145, 264 + 25}, L"&DECODIFICA"},
      {kButton3, {152, 244, 152 + 75, 244 + 17}, L"^ Svuota ^"},
  };
  for (const auto& [id, place, caption] : controls) {
    SCOPED_TRACE(id);
    RECT rect{};
    GetWindowRect(Control(id), &rect);
    MapWindowPoints(HWND_DESKTOP, form, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, place.left);
    EXPECT_EQ(rect.top, place.top);
    // A label grows to its caption in the form's font.
    EXPECT_EQ(rect.right, id == kLabel1 ? std::max(rect.right, place.right) : place.right);
    EXPECT_EQ(rect.bottom, id == kLabel1 ? std::max(rect.bottom, place.bottom) : place.bottom);
    EXPECT_EQ(Text(id), caption);
  }
  EXPECT_EQ(SendMessageW(Control(kCPassphraseBox), EM_GETPASSWORDCHAR, 0, 0), L'#');
  EXPECT_GE(TextLimit(kCPassphraseBox), kNoLimit);
  EXPECT_GE(TextLimit(kCStrings), kNoLimit);
  EXPECT_EQ(GetWindowLongPtrW(Control(kCStrings), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL),
            WS_VSCROLL);
}

TEST_F(FormTest, StartsWithTheCommandsOffAndTheFocusInThePassphraseBox) {
  EXPECT_FALSE(Enabled(kButton1));
  EXPECT_FALSE(Enabled(kButton2));
  EXPECT_TRUE(Enabled(kButton3));
  EXPECT_EQ(GetFocus(), Control(kCPassphraseBox));
  EXPECT_FALSE(WordWrap());
}

TEST_F(FormTest, TabVisitsTheControlsInTheFormsOrder) {
  SetText(kCStrings, L"x");  // enables the command buttons, which Tab skips while disabled
  const ControlId order[] = {kCPassphraseBox, kCStrings, kButton1,
                             kButton2,        kButton3,  kCPassphraseBox};
  for (std::size_t step = 0; step + 1 < std::size(order); ++step) {
    EXPECT_EQ(GetNextDlgTabItem(form_.Handle(), Control(order[step]), FALSE),
              Control(order[step + 1]))
        << "after control " << order[step];
  }
}

TEST_F(FormTest, TheRuleThatRanLastSetsBothCommandButtons) {
  const struct {
    ControlId box;
    const wchar_t* text;
    bool enabled;
  } steps[] = {
      {kCStrings, L"\r\n", true},  // one line break is text
      {kCPassphraseBox, L"ab", false}, {kCPassphraseBox, L"abc", true}, {kCStrings, L"", false},
      {kCPassphraseBox, L"", false},   {kCStrings, L"riga", true},  // even with no passphrase
  };
  for (const auto& [box, text, enabled] : steps) {
    SetText(box, text);
    EXPECT_EQ(Enabled(kButton1), enabled) << "after \"" << text << "\" in control " << box;
    EXPECT_EQ(Enabled(kButton2), enabled) << "after \"" << text << "\" in control " << box;
  }
}

TEST_F(FormTest, ACommandIsOneUndoableEditAndLeavesWordWrapOn) {
  const std::wstring plain = L"ciao mondo\r\n\r\nriga due\r\nciao mondo\r\n";
  SetText(kCPassphraseBox, L"segreto");
  SetText(kCStrings, plain.c_str());
  Click(kButton1);
  EXPECT_EQ(Text(kCStrings), L"j+RGCxgUeXYJUw==\r\n\r\nxGKAm4DwzxU=\r\ncILpJinuI5lYTA==\r\n");
  EXPECT_TRUE(WordWrap());
  EXPECT_GE(TextLimit(kCStrings), kNoLimit) << "the re-made text box has no length cap either";
  SendMessageW(Control(kCStrings), EM_UNDO, 0, 0);
  EXPECT_EQ(Text(kCStrings), plain);
  EXPECT_EQ(GetNextDlgTabItem(form_.Handle(), Control(kCPassphraseBox), FALSE), Control(kCStrings))
      << "the re-made text box keeps its place in the tab order";
}

// The error box is modal: from another thread, waits up to 10 s for a box that owner shows and
// presses OK. (Under Wine the box is not always found from another thread, so its words are checked
// where app/ makes them, in window_messages_test.)
void CloseErrorBox(HWND owner) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    const HWND box = FindWindowW(L"#32770", nullptr);
    if (box != nullptr && GetWindow(box, GW_OWNER) == owner) {
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

TEST_F(FormTest, ARefusedLineKeepsTheTextWithTheRefusedCharacterSelected) {
  const std::wstring text = L"ciao\r\nriga \u4E2D";
  SetText(kCPassphraseBox, L"segreto");
  SetText(kCStrings, text.c_str());
  std::thread closer([owner = form_.Handle()] { CloseErrorBox(owner); });
  Click(kButton1);
  closer.join();
  EXPECT_EQ(Text(kCStrings), text);
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(Control(kCStrings), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 11u);  // after "ciao", CR LF and "riga "
  EXPECT_EQ(end, 12u);
}

TEST_F(FormTest, ClearIsUndoableAndPutsTheFocusInTheTextBox) {
  SetText(kCStrings, L"riga");
  Click(kButton3);
  EXPECT_EQ(Text(kCStrings), L"");
  EXPECT_EQ(GetFocus(), Control(kCStrings));
  SendMessageW(Control(kCStrings), EM_UNDO, 0, 0);
  EXPECT_EQ(Text(kCStrings), L"riga");
}

}  // namespace
}  // namespace velorna::win32
