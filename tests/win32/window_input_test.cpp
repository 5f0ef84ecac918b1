// SPDX-License-Identifier: MIT
// The window driven as a person would, through the keyboard, the mouse and the clipboard (the
// system's input queue), against Windows' rich edit control: the editing that the control owns
// (typing, arrows, selection by keys and mouse, its menu, its undo), what the window adds to it
// (redo on both keys, a command as one undo step), and a long line through both commands. (Wine's
// rich edit has no formatting keys, so their being off is not tried here.)
#include <gtest/gtest.h>

#include <string>

#include "app/line_codec.h"
#include "app/window_messages.h"
#include "tests/win32/window_driver.h"
#include "win32/repeat_passphrase_dialog.h"

namespace velorna::win32 {
namespace {

class WindowInputTest : public ::testing::Test {
 protected:
  void ClickInto(ControlId id) { window_.Click(window_.Control(id), {5, 5}); }

  using Range = std::pair<std::size_t, std::size_t>;
  Range TextSelection() const { return window_.Selection(window_.Control(kCStrings)); }

  WindowDriver window_;
};

TEST_F(WindowInputTest, TypingArrowsAndShiftArrowsEditAtTheCaret) {
  window_.Keys("Tab");
  EXPECT_EQ(window_.Focus(), window_.Control(kCStrings));
  window_.Type(u"ciao mondo\nriga");
  EXPECT_EQ(window_.Text(), u"ciao mondo\rriga");
  window_.Keys("Up Home Right Right shift+Right shift+Right");
  EXPECT_EQ(TextSelection(), (Range{2, 4}));
  window_.Type(u"X");
  EXPECT_EQ(window_.Text(), u"ciX mondo\rriga");
  window_.Keys("ctrl+End BackSpace");
  EXPECT_EQ(window_.Text(), u"ciX mondo\rrig");
  // Typing is the control's own undo, back to the empty box; both redo keys bring it forward.
  window_.Keys("ctrl+z");
  EXPECT_EQ(window_.Text(), u"ciX mondo\rriga");
  window_.Keys("ctrl+y");
  EXPECT_EQ(window_.Text(), u"ciX mondo\rrig");
  window_.Keys("ctrl+z ctrl+shift+z");
  EXPECT_EQ(window_.Text(), u"ciX mondo\rrig") << "Ctrl+Shift+Z redoes, never undoes";
}

TEST_F(WindowInputTest, TheMouseSelectsAndTheMenuCutsCopiesAndPastes) {
  ClickInto(kCStrings);
  window_.Type(u"uno due tre");
  window_.Drag(window_.Control(kCStrings), window_.TextBoxPoint(4), window_.TextBoxPoint(7));
  EXPECT_EQ(TextSelection(), (Range{4, 7}));
  // The menu from the right button, its item by its access key, as a person picks it.
  window_.Click(window_.Control(kCStrings), window_.TextBoxPoint(5), true);
  window_.Keys("t");  // Taglia
  EXPECT_EQ(window_.Text(), u"uno  tre");
  EXPECT_EQ(WindowDriver::Clipboard(), u"due");
  // Annulla and Ripeti, through the model as the keys go.
  window_.Click(window_.Control(kCStrings), window_.TextBoxPoint(1), true);
  window_.Keys("a");  // Annulla
  EXPECT_EQ(window_.Text(), u"uno due tre");
  window_.Click(window_.Control(kCStrings), window_.TextBoxPoint(1), true);
  window_.Keys("r");  // Ripeti
  EXPECT_EQ(window_.Text(), u"uno  tre");
  window_.Keys("End");
  window_.Click(window_.Control(kCStrings), window_.TextBoxPoint(8), true);
  window_.Keys("n");  // Incolla
  EXPECT_EQ(window_.Text(), u"uno  tredue");
  window_.Keys("ctrl+a");
  window_.Click(window_.Control(kCStrings), window_.TextBoxPoint(1), true);
  window_.Keys("c");  // Copia
  EXPECT_EQ(WindowDriver::Clipboard(), u"uno  tredue");
  // A paste keeps every line a user sees a line: U+2028 and U+2029 become the box's break.
  WindowDriver::SetClipboard(u"a\u2028b\u2029c\r\nd\ne");
  window_.Keys("ctrl+a ctrl+v");
  EXPECT_EQ(window_.Text(), u"a\rb\rc\rd\re");
}

TEST_F(WindowInputTest, ACommandIsOneStepThatCtrlZTakesBackAndNoFurther) {
  ClickInto(kCPassphraseBox);
  window_.Type(u"SEGRETO");
  window_.Keys("Tab");
  window_.Type(u"ciao mondo");
  window_.Keys("alt+c");
  ASSERT_TRUE(window_.AnswerSecondEntry(u"segreto", "ok")) << "the second entry";
  EXPECT_EQ(window_.Text(), u"j+RGCxgUeXYJUw==");
  EXPECT_EQ(window_.Focus(), window_.Control(kCStrings)) << "Alt+C left the focus in the box";
  window_.Keys("alt+d ctrl+z");
  EXPECT_EQ(window_.Text(), u"j+RGCxgUeXYJUw==");
  window_.Keys("ctrl+z");
  EXPECT_EQ(window_.Text(), u"j+RGCxgUeXYJUw==") << "no further back than the last command";
  window_.Keys("ctrl+y");
  EXPECT_EQ(window_.Text(), u"ciao mondo");
}

// The dialog's box refuses as the passphrase box does; the model decides its note's flow, which the
// table cannot reach: the note shows at a refusal and goes at the next edit or a click on it.
TEST_F(WindowInputTest, TheSecondEntrysNoteComesAtARefusalAndGoesAtAnEditOrAClick) {
  ClickInto(kCPassphraseBox);
  window_.Type(u"segreto");
  window_.Keys("Tab");
  window_.Type(u"abc");
  window_.Keys("alt+c");
  const auto dialog = window_.WaitForDialog(u"Ripeti la password");
  ASSERT_TRUE(dialog);
  HWND box = GetDlgItem(dialog->window, kRepeatedPassphraseBox);
  window_.Type(u"s\u043f");
  EXPECT_EQ(GetWindowTextLengthW(box), 1);
  EXPECT_EQ(window_.Note(box).value_or(u"<no note>"), PassphraseRefusalText());
  window_.Type(u"e");
  EXPECT_FALSE(window_.Note(box)) << "the next edit ends the note";
  window_.Type(u"\u043f");
  const auto note = window_.NoteWindow(box);
  ASSERT_TRUE(note);
  RECT client{};
  GetClientRect(*note, &client);
  window_.Click(*note, {client.right / 2, client.bottom / 2});
  EXPECT_FALSE(window_.Note(box)) << "a click ends the note";
  EXPECT_EQ(GetWindowTextLengthW(box), 2);
  window_.Keys("escape");
  EXPECT_FALSE(window_.Dialog());
  EXPECT_EQ(window_.Text(), u"abc");
}

TEST_F(WindowInputTest, ALongLineGoesThroughBothCommandsWhole) {
  // Long for a line, at a size that Wine's rich edit lays out with wrap within a minute or two.
  std::u16string line;
  while (line.size() < 50000) line += line.size() % 8 == 7 ? u' ' : u'a' + line.size() % 26;
  std::string cipher;
  LineCodec("segreto", Direction::Encode).Transform(std::string(line.begin(), line.end()), cipher);
  ClickInto(kCPassphraseBox);
  window_.Type(u"segreto");
  WindowDriver::SetClipboard(line);
  window_.Keys("Tab ctrl+v alt+c");
  ASSERT_TRUE(window_.AnswerSecondEntry(u"segreto", "ok"));
  const std::u16string encoded = window_.Text();
  EXPECT_EQ(encoded.size(), cipher.size());
  EXPECT_TRUE(encoded == std::u16string(cipher.begin(), cipher.end())) << "the cipher line";
  window_.Keys("alt+d");
  const std::u16string decoded = window_.Text();
  EXPECT_EQ(decoded.size(), line.size());
  EXPECT_TRUE(decoded == line) << "the line came back";
}

}  // namespace
}  // namespace velorna::win32
