// SPDX-License-Identifier: MIT
// The native window in this process, driven through its controls' messages: the form's layout, the
// two button rules as wired, what the commands leave behind (word wrap, undo, focus), and the
// guards around them (the repeated passphrase, the notes). The error box and the dialog come
// through their test hooks, so nothing here waits for a person.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "app/line_codec.h"
#include "app/window_messages.h"
#include "win32/edit_boxes.h"
#include "win32/failure_box.h"
#include "win32/main_window.h"
#include "win32/repeat_passphrase_dialog.h"

namespace velorna::win32 {
namespace {

std::u16string View(const std::wstring& text) {
  return std::u16string(text.begin(), text.end());
}

// Long texts compared whole but reported short: their lengths and where they first differ.
void Same(const std::wstring& actual, const std::wstring& expected, const char* what) {
  if (actual == expected) return;
  const auto differ = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  ADD_FAILURE() << what << ": " << actual.size() << " characters, expected " << expected.size()
                << "; they first differ at " << (differ.first - actual.begin());
}

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFailureBoxHook([this](std::u16string_view text) { failures_.emplace_back(text); });
    SetDialogHook([this](HWND dialog) {
      ++dialogs_;
      answer_(dialog);
    });
    form_.Show(SW_SHOWNORMAL);
  }
  void TearDown() override {
    SetFailureBoxHook({});
    SetDialogHook({});
  }

  // The dialog's answer, as keys a user would press in its box: typed, then Enter (or Esc).
  static void Answer(HWND dialog, const std::wstring& typed, WPARAM key = VK_RETURN) {
    HWND box = GetDlgItem(dialog, kRepeatedPassphraseBox);
    for (const wchar_t character : typed) PostMessageW(box, WM_CHAR, character, 0);
    PostMessageW(box, WM_KEYDOWN, key, 0);
  }
  // By default the dialog is answered with the passphrase as the box holds it.
  std::function<void(HWND)> answer_ = [this](HWND dialog) {
    Answer(dialog, Text(kCPassphraseBox));
  };
  int dialogs_ = 0;
  std::vector<std::u16string> failures_;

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

  // As Ctrl+V would, through the clipboard.
  void Paste(ControlId id, const wchar_t* text) {
    HWND box = Control(id);
    ASSERT_TRUE(OpenClipboard(box));
    EmptyClipboard();
    const std::size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text, bytes);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    SendMessageW(box, WM_PASTE, 0, 0);
  }

  void Click(ControlId id) { SendMessageW(Control(id), BM_CLICK, 0, 0); }

  bool Enabled(ControlId id) const { return IsWindowEnabled(Control(id)) != FALSE; }

  // The edit controls' largest limit; their default is 32767 characters.
  static constexpr std::uint32_t kNoLimit = 0x7FFFFFFE;
  std::uint32_t TextLimit(ControlId id) const {
    return static_cast<std::uint32_t>(SendMessageW(Control(id), EM_GETLIMITTEXT, 0, 0));
  }

  bool WordWrap() const { return form_.WordWrap(); }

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
  // The box keeps a paragraph break as a CR, whichever break the text came with.
  const std::wstring plain = L"ciao mondo\r\rriga due\rciao mondo\r";
  SetText(kCPassphraseBox, L"segreto");
  SetText(kCStrings, L"ciao mondo\r\n\r\nriga due\nciao mondo\r");
  EXPECT_EQ(Text(kCStrings), plain);
  Click(kButton1);
  EXPECT_EQ(Text(kCStrings), L"j+RGCxgUeXYJUw==\r\rxGKAm4DwzxU=\rcILpJinuI5lYTA==\r");
  EXPECT_TRUE(WordWrap());
  EXPECT_GE(TextLimit(kCStrings), kNoLimit);
  SendMessageW(Control(kCStrings), EM_UNDO, 0, 0);
  EXPECT_EQ(Text(kCStrings), plain);
}

TEST_F(FormTest, TheUndoHistoryHoldsTheLastCommandOrClearAlone) {
  // Each step of the history holds a whole text: earlier ones go, or memory grows with each.
  auto canUndo = [this] { return SendMessageW(Control(kCStrings), EM_CANUNDO, 0, 0) != 0; };
  auto undo = [this] { SendMessageW(Control(kCStrings), EM_UNDO, 0, 0); };
  SetText(kCPassphraseBox, L"segreto");
  SetText(kCStrings, L"uno");
  SetText(kCStrings, L"ciao mondo");
  Click(kButton1);
  Click(kButton2);
  undo();
  EXPECT_EQ(Text(kCStrings), L"j+RGCxgUeXYJUw==") << "Ctrl+Z takes back the decode";
  EXPECT_FALSE(canUndo()) << "nor the encode nor the typing before it are kept";
  Click(kButton3);
  undo();
  EXPECT_EQ(Text(kCStrings), L"j+RGCxgUeXYJUw==") << "Ctrl+Z takes back the clear";
  EXPECT_FALSE(canUndo());
}

TEST_F(FormTest, EveryLineBreakAUserSeesEndsALineForTheCommands) {
  // LF, CR LF, a CR alone, U+2028 and U+2029: each is a new line in the box and in app/'s rule.
  SetText(kCPassphraseBox, L"segreto");
  Paste(kCStrings, L"uno\ndue\r\ntre\rquattro\u2028cinque\u2029sei");
  const LRESULT rows = SendMessageW(Control(kCStrings), EM_GETLINECOUNT, 0, 0);
  Click(kButton1);
  LineCodec codec("segreto", Direction::Encode);
  std::wstring expected;
  for (const char* line : {"uno", "due", "tre", "quattro", "cinque", "sei"}) {
    std::string cipher;
    codec.Transform(line, cipher);
    expected += std::wstring(cipher.begin(), cipher.end());
    expected += L'\r';
  }
  expected.pop_back();
  EXPECT_EQ(rows, 6) << "rows the box shows";
  EXPECT_EQ(Text(kCStrings), expected);
}

TEST_F(FormTest, ALongLineComesThroughACommandAndTheClipboardWhole) {
  // Long for a line, yet a size Wine's rich edit wraps in seconds.
  std::wstring line;
  while (line.size() < 20000) line += line.size() % 8 == 7 ? L' ' : L'a' + line.size() % 26;
  // Both lines through one codec, as the command takes them.
  LineCodec codec("segreto", Direction::Encode);
  std::wstring encoded;
  for (const std::wstring& plain : {line, std::wstring(L"riga due")}) {
    std::string cipher;
    codec.Transform(std::string(plain.begin(), plain.end()), cipher);
    encoded += std::wstring(cipher.begin(), cipher.end()) + L"\n";
  }
  encoded.pop_back();
  const std::size_t firstEnd = encoded.find(L'\n');
  SetText(kCPassphraseBox, L"segreto");
  SetText(kCStrings, (line + L"\r\nriga due").c_str());
  Click(kButton1);
  // Compared whole, not printed whole: a mismatch names the lengths and the first difference.
  Same(Text(kCStrings), std::wstring(encoded).replace(firstEnd, 1, L"\r"), "after the encode");
  EXPECT_GT(SendMessageW(Control(kCStrings), EM_GETLINECOUNT, 0, 0), 100) << "wrapped rows";

  // Copied out whole, with the line break other programs read.
  SendMessageW(Control(kCStrings), EM_SETSEL, 0, -1);
  SendMessageW(Control(kCStrings), WM_COPY, 0, 0);
  std::wstring copied;
  ASSERT_TRUE(OpenClipboard(Control(kCStrings)));
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    copied = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  Same(copied, std::wstring(encoded).replace(firstEnd, 1, L"\r\n"), "copied");

  SendMessageW(Control(kCStrings), EM_UNDO, 0, 0);
  Same(Text(kCStrings), line + L"\rriga due", "after Ctrl+Z");
}

TEST_F(FormTest, ARefusedLineChangesNothingAndSelectsTheCharacter) {
  SetText(kCPassphraseBox, L"segreto");
  SetText(kCStrings, L"testo di prima");
  SetText(kCStrings, L"ciao\rriga \u4E2D");  // a paste over the whole text
  Click(kButton1);
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_NE(failures_[0].find(u"Riga 2"), std::u16string::npos);
  EXPECT_EQ(Text(kCStrings), L"ciao\rriga \u4E2D");
  EXPECT_FALSE(WordWrap()) << "the refused command left the wrapping as it was";
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(Control(kCStrings), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 10u);  // after "ciao", its break and "riga "
  EXPECT_EQ(end, 11u);
  // Its undo history too: Ctrl+Z brings back what the paste replaced.
  SendMessageW(Control(kCStrings), EM_UNDO, 0, 0);
  EXPECT_EQ(Text(kCStrings), L"testo di prima");
}

TEST_F(FormTest, EncodeRefusesAnEmptyPassphraseWhichDecodeTakes) {
  SetText(kCStrings, L"riga");
  ASSERT_TRUE(Enabled(kButton1)) << "the text rule ran last";
  Click(kButton1);
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_EQ(failures_[0], WithFullStop(std::u16string(kEmptyPassphraseText)));
  EXPECT_EQ(Text(kCStrings), L"riga");
  EXPECT_EQ(dialogs_, 0);
  EXPECT_EQ(GetFocus(), Control(kCPassphraseBox));
  // Old cipher text under the empty passphrase still decodes.
  SetText(kCStrings, L"WHBZgJGUy62R48aS4Ok=");
  Click(kButton2);
  EXPECT_EQ(failures_.size(), 1u);
  EXPECT_NE(Text(kCStrings), L"WHBZgJGUy62R48aS4Ok=");
}

TEST_F(FormTest, TheFirstEncodeAfterAChangeAsksForThePassphraseAgain) {
  const struct {
    const wchar_t* typed;
    WPARAM key;
    bool encoded;
    bool mismatch;
  } answers[] = {
      {L"segretx", VK_RETURN, false, true},   // a typo is refused
      {L"segreto", VK_ESCAPE, false, false},  // Esc cancels without a word
      {L"SEGRETO", VK_RETURN, true, false},   // lower-cased alike, as the box stores it
  };
  SetText(kCPassphraseBox, L"segreto");
  SetText(kCStrings, L"ciao mondo");
  std::wstring title;
  wchar_t mask = 0;
  for (const auto& [typed, key, encoded, mismatch] : answers) {
    SCOPED_TRACE(testing::Message() << "answer " << View(typed).size() << " keys, key " << key);
    answer_ = [&, typed = typed, key = key](HWND dialog) {
      title.resize(64);
      title.resize(static_cast<std::size_t>(GetWindowTextW(dialog, title.data(), 64)));
      mask = static_cast<wchar_t>(
          SendDlgItemMessageW(dialog, kRepeatedPassphraseBox, EM_GETPASSWORDCHAR, 0, 0));
      Answer(dialog, typed, key);
    };
    failures_.clear();
    const int asked = dialogs_;
    Click(kButton1);
    EXPECT_EQ(dialogs_, asked + 1);
    EXPECT_EQ(View(title), kRepeatPassphraseTitle);
    EXPECT_EQ(mask, L'#');
    EXPECT_EQ(Text(kCStrings) == L"ciao mondo", !encoded);
    EXPECT_EQ(failures_.size(), mismatch ? 1u : 0u);
    if (mismatch && !failures_.empty()) {
      EXPECT_EQ(failures_[0], WithFullStop(std::u16string(kPassphraseMismatchText)));
    }
  }
  // Confirmed: the next encode and any decode ask nothing, until the passphrase changes.
  const int asked = dialogs_;
  Click(kButton2);
  Click(kButton1);
  Click(kButton2);
  EXPECT_EQ(dialogs_, asked);
  EXPECT_EQ(Text(kCStrings), L"ciao mondo");
  SetText(kCPassphraseBox, L"segreto2");
  Click(kButton1);
  EXPECT_EQ(dialogs_, asked + 1);
}

TEST_F(FormTest, DecodeNamesTheLinesThatWereNotCipherTextInANoteUntilTheNextEdit) {
  SetText(kCPassphraseBox, L"segreto");
  SetText(kCStrings, L"ciao mondo\rj+RGCxgUeXYJUw==\rxGKAm4DwzxU");
  Click(kButton2);
  EXPECT_TRUE(failures_.empty()) << "no modal box";
  EXPECT_EQ(form_.CurrentNote().Control(), Control(kCStrings));
  EXPECT_EQ(form_.CurrentNote().Text(), MalformedLinesText({2, {1, 3}}));
  EXPECT_EQ(GetFocus(), Control(kCStrings));
  SendMessageW(Control(kCStrings), EM_UNDO, 0, 0);
  EXPECT_EQ(Text(kCStrings), L"ciao mondo\rj+RGCxgUeXYJUw==\rxGKAm4DwzxU");
  EXPECT_EQ(form_.CurrentNote().Control(), nullptr) << "the edit hid the note";
  SetText(kCStrings, L"j+RGCxgUeXYJUw==");
  Click(kButton2);
  EXPECT_EQ(form_.CurrentNote().Control(), nullptr) << "well-formed cipher text needs no note";
}

TEST_F(FormTest, ThePassphraseBoxRefusesWithANoteThatNamesNoCharacter) {
  HWND box = Control(kCPassphraseBox);
  SendMessageW(box, WM_CHAR, L'A', 0);
  SendMessageW(box, WM_CHAR, 0x4E2D, 0);
  EXPECT_EQ(Text(kCPassphraseBox), L"a");
  EXPECT_EQ(form_.CurrentNote().Control(), box);
  EXPECT_EQ(form_.CurrentNote().Text(), PassphraseRefusalText());
  SendMessageW(box, WM_CHAR, L'B', 0);
  EXPECT_EQ(form_.CurrentNote().Control(), nullptr);

  // A paste goes by the same rule: refused whole, or its first line lower-cased.
  Paste(kCPassphraseBox, L"x\u4E2Dy");
  EXPECT_EQ(Text(kCPassphraseBox), L"ab");
  EXPECT_EQ(form_.CurrentNote().Text(), PassphraseRefusalText());
  Paste(kCPassphraseBox, L"CD\u2029ef");
  EXPECT_EQ(Text(kCPassphraseBox), L"abcd");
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
