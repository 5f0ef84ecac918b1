// SPDX-License-Identifier: MIT
// The native window in this process, driven through its controls' messages: the form's layout, its
// tab order and the two button rules as wired. (What a person does with it, dialogs included, is
// the window's scenario replay and its input test.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "win32/edit_boxes.h"
#include "win32/main_window.h"

namespace velorna::win32 {
namespace {

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override { form_.Show(SW_SHOWNORMAL); }

  HWND Control(ControlId id) const { return GetDlgItem(form_.Handle(), id); }

  std::wstring Text(ControlId id) const {
    if (id == kCStrings) {
      const std::u16string text = TextBoxText(Control(id));
      return std::wstring(text.begin(), text.end());
    }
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

  bool Enabled(ControlId id) const { return IsWindowEnabled(Control(id)) != FALSE; }

  // The edit controls' largest limit; their default is 32767 characters.
  static constexpr std::uint32_t kNoLimit = 0x7FFFFFFE;
  std::uint32_t TextLimit(ControlId id) const {
    return static_cast<std::uint32_t>(SendMessageW(Control(id), EM_GETLIMITTEXT, 0, 0));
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
  EXPECT_EQ(GetWindowLongPtrW(Control(kCStrings), GWL_STYLE) & WS_HSCROLL, 0)
      << "a vertical scroll bar only, when the text needs one";
}

TEST_F(FormTest, StartsWithTheCommandsOffAndTheFocusInThePassphraseBox) {
  EXPECT_FALSE(Enabled(kButton1));
  EXPECT_FALSE(Enabled(kButton2));
  EXPECT_TRUE(Enabled(kButton3));
  EXPECT_EQ(GetFocus(), Control(kCPassphraseBox));
}

// Tab itself is the model's; the controls' own order, which screen readers walk, is the same.
TEST_F(FormTest, TheControlsTabStopsFollowTheModelsTabOrder) {
  SetText(kCStrings, L"x");  // enables the command buttons, which Tab skips while disabled
  const auto of = [this](FormControl control) {
    const ControlId ids[] = {kCPassphraseBox, kCStrings, kButton1, kButton2, kButton3};
    return Control(ids[static_cast<std::size_t>(control)]);  // in FormControl's order
  };
  for (std::size_t step = 0; step < kTabOrder.size(); ++step) {
    EXPECT_EQ(GetNextDlgTabItem(form_.Handle(), of(kTabOrder[step]), FALSE),
              of(kTabOrder[(step + 1) % kTabOrder.size()]))
        << "after the control at " << step;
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

}  // namespace
}  // namespace velorna::win32
