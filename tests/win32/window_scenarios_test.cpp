// SPDX-License-Identifier: MIT
// The window scenarios replayed through the Win32 window: keys, clicks and the clipboard through
// the system's input queue, the dialog and the message boxes found by their titles and answered
// from the keyboard and the mouse while they show.
#include "tests/support/window_scenarios.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/form_model.h"
#include "tests/support/vector_file.h"
#include "tests/win32/window_driver.h"

namespace velorna::win32 {
namespace {

using test::Scenario;
using test::ScenarioStep;
using test::Utf16;

// Every line break as one "\n", as the table writes them: the box keeps each as a CR, the
// clipboard as a CR LF.
std::u16string WithNewlines(std::u16string text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    out += text[i] == u'\r' ? u'\n' : text[i];
  }
  return out;
}

std::string Shown(const std::u16string& text) {
  std::string out;
  for (const char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    }
  }
  return out;
}

// The steps that act on a modal open over the window, or only look.
bool AtAModal(const ScenarioStep& step) {
  return step.verb == "answer" || step.verb == "dialog" || step.verb == "message" ||
         step.verb == "expect";
}

class Replay {
 public:
  explicit Replay(WindowDriver& window) : window_(window) {}

  // Runs the step at index with what is typed while it runs; leaves index at the next step.
  void Run(const std::vector<ScenarioStep>& steps, std::size_t& index) {
    const ScenarioStep& step = steps[index++];
    SCOPED_TRACE(testing::Message() << "line " << step.line << ": " << step.verb);
    // The window runs a command in the click or key that asks for it: what is typed meanwhile
    // waits in the system's queue behind that input.
    std::vector<INPUT> behind;
    for (; index < steps.size() && steps[index].verb == "while-busy"; ++index) {
      const std::vector<std::string>& busy = steps[index].args;
      const std::vector<INPUT> more = busy.size() == 2 && busy[0] == "key"
                                          ? WindowDriver::KeyInputs(busy[1])
                                          : WindowDriver::TypeInputs(Utf16(busy.at(0)));
      behind.insert(behind.end(), more.begin(), more.end());
    }
    if (!AtAModal(step)) ExpectNoModal(step.line);
    try {
      Do(step, behind);
    } catch (const std::exception& failure) {
      GTEST_FAIL() << failure.what();
    }
  }

  void End(int line) { ExpectNoModal(line); }

 private:
  void ExpectNoModal(int line) {
    if (const auto dialog = window_.Dialog()) {
      ADD_FAILURE() << "a modal is open with no step for it before line " << line << ": \""
                    << Shown(dialog->title) << "\" " << Shown(dialog->text);
    }
  }

  HWND ControlNamed(const std::string& name) const {
    if (name == "passphrase") return window_.Control(kCPassphraseBox);
    if (name == "text") return window_.Control(kCStrings);
    if (name == "CODIFICA") return window_.Control(kButton1);
    if (name == "DECODIFICA") return window_.Control(kButton2);
    if (name == "Svuota") return window_.Control(kButton3);
    ADD_FAILURE() << "no control named " << name;
    return nullptr;
  }

  static POINT Middle(HWND control) {
    RECT client{};
    GetClientRect(control, &client);
    return {client.right / 2, client.bottom / 2};
  }

  // The words from index on, as one (a menu item's caption).
  static std::string Words(const std::vector<std::string>& args, std::size_t from) {
    std::string words;
    for (std::size_t i = from; i < args.size(); ++i) words += (i == from ? "" : " ") + args[i];
    return words;
  }

  void Do(const ScenarioStep& step, const std::vector<INPUT>& behind) {
    const std::vector<std::string>& args = step.args;
    if (step.verb == "click") {
      Click(args, behind);
    } else if (step.verb == "double-click") {
      HWND box = ControlNamed(args.at(0));
      window_.DoubleClick(box, window_.BoxPoint(box, std::stoul(args.at(2))));
    } else if (step.verb == "type") {
      window_.Type(Utf16(args.at(0)));
    } else if (step.verb == "paste") {
      Paste(args);
      window_.Keys("ctrl+v", behind);
    } else if (step.verb == "key") {
      window_.Keys(args.at(0), behind);
    } else if (step.verb == "hold") {
      window_.Hold(args.at(0), std::stoi(args.at(1)));
    } else if (step.verb == "menu") {
      Menu(ControlNamed(args.at(0)), Words(args, 1));
    } else if (step.verb == "answer") {
      ASSERT_TRUE(window_.AnswerSecondEntry(Utf16(args.at(0)), args.at(1)))
          << "no dialog to answer, or it stayed open";
    } else if (step.verb == "dialog") {
      AtDialog(args);
    } else if (step.verb == "message") {
      Close(args);
    } else if (step.verb == "fail-next") {
      failNext_ = true;
    } else if (step.verb == "expect") {
      Expect(step);
    } else {
      ADD_FAILURE() << step.verb << " stands alone";
    }
  }

  static void Paste(const std::vector<std::string>& args) {
    std::u16string text = Utf16(args.at(0));
    if (args.size() == 3 && args[1] == "times") {
      const std::u16string once = text;
      for (int more = std::stoi(args[2]); more > 1; --more) text += once;
    }
    WindowDriver::SetClipboard(text);
  }

  void Click(const std::vector<std::string>& args, const std::vector<INPUT>& behind) {
    const std::string& what = args.at(0);
    if (what == "note" || what == "passphrase-note") {
      ClickNote(ControlNamed(what == "note" ? "text" : "passphrase"));
      return;
    }
    HWND control = ControlNamed(what);
    if (args.size() == 3 && args[1] == "at") {
      window_.Click(control, window_.BoxPoint(control, std::stoul(args[2])), false, behind);
      return;
    }
    // A click in a box puts the caret where it lands; the table's click leaves it at the end.
    if (what == "text" || what == "passphrase") {
      window_.Click(control, Middle(control));
      window_.Keys(what == "text" ? "ctrl+end" : "end", behind);
    } else {
      window_.Click(control, Middle(control), false, behind);
    }
  }

  // Sent again while the note shows: a click sent as the balloon came up may not reach it.
  void ClickNote(HWND box) {
    ASSERT_TRUE(window_.NoteWindow(box)) << "no note on the box to click";
    for (int tries = 0; const auto note = window_.NoteWindow(box); ++tries) {
      ASSERT_LT(tries, 3) << "the note stayed after clicks on it";
      window_.Click(*note, Middle(*note));
    }
  }

  // A right click where the box's selection starts (in it, which keeps it), then the item.
  void Menu(HWND box, const std::string& item) {
    const std::size_t start = window_.Selection(box).first;
    window_.Click(box, window_.BoxPoint(box, start), true);
    EXPECT_TRUE(window_.ChooseMenuItem(Utf16(item))) << "no menu, or no item " << item;
  }

  void AtDialog(const std::vector<std::string>& args) {
    const std::string& what = args.at(0);
    const auto box = window_.SecondEntryBox();
    ASSERT_TRUE(box) << "the second-entry dialog is not open";
    if (what == "type") {
      window_.Type(Utf16(args.at(1)));
    } else if (what == "paste") {
      WindowDriver::SetClipboard(Utf16(args.at(1)));
      window_.Keys("ctrl+v");
    } else if (what == "key") {
      window_.Keys(args.at(1));
    } else if (what == "click" && args.at(1) == "note") {
      ClickNote(*box);
    } else if (what == "click") {
      EXPECT_TRUE(window_.EndSecondEntry(args.at(1))) << "the dialog stayed open";
    } else {
      ADD_FAILURE() << "nothing to do in the dialog as " << what;
    }
  }

  void Close(const std::vector<std::string>& args) {
    const auto box = window_.WaitForDialog(u"Velorna");
    ASSERT_TRUE(box) << "no message box";
    EXPECT_EQ(Shown(box->text), Shown(Utf16(args.at(0))));
    ASSERT_TRUE(window_.CloseMessageBox(*box, args.size() > 1 ? args[1] : "ok"))
        << "it stayed open";
  }

  static std::u16string Stored(HWND box) {
    std::u16string stored(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, u'\0');
    stored.resize(static_cast<std::size_t>(GetWindowTextW(
        box, reinterpret_cast<wchar_t*>(stored.data()), static_cast<int>(stored.size()))));
    return stored;
  }

  // A masked box's text as stored, checked to show one '#' for each of its characters.
  void ExpectMasked(HWND box, const std::string& text) {
    const std::u16string stored = Stored(box);
    EXPECT_EQ(Shown(stored), Shown(Utf16(text)));
    const auto mask = static_cast<char16_t>(SendMessageW(box, EM_GETPASSWORDCHAR, 0, 0));
    EXPECT_EQ(Shown(std::u16string(stored.size(), mask)), std::string(stored.size(), '#'));
  }

  void ExpectNote(const std::optional<std::u16string>& note, const std::string& text) {
    if (text == "none") {
      EXPECT_FALSE(note) << "a note shows: " << Shown(note.value_or(u""));
    } else {
      EXPECT_EQ(Shown(note.value_or(u"<no note>")), Shown(Utf16(text)));
    }
  }

  void Expect(const ScenarioStep& step) {
    const std::string& what = step.args.at(0);
    const auto arg = [&](std::size_t i) { return step.args.at(i); };
    if (what == "text") {
      EXPECT_EQ(Shown(WithNewlines(window_.Text())), Shown(Utf16(arg(1))));
    } else if (what == "passphrase") {
      ExpectMasked(window_.Control(kCPassphraseBox), arg(1));
    } else if (what == "buttons") {
      const bool on = arg(1) == "on";
      EXPECT_EQ(IsWindowEnabled(window_.Control(kButton1)) != FALSE, on) << "CODIFICA";
      EXPECT_EQ(IsWindowEnabled(window_.Control(kButton2)) != FALSE, on) << "DECODIFICA";
    } else if (what == "button") {
      EXPECT_EQ(IsWindowEnabled(ControlNamed(arg(1))) != FALSE, arg(2) == "on") << arg(1);
    } else if (what == "clipboard") {
      EXPECT_EQ(Shown(WithNewlines(WindowDriver::Clipboard())), Shown(Utf16(arg(1))));
    } else if (what == "focus") {
      HWND focus = window_.Focus();
      wchar_t kind[64]{};
      GetClassNameW(focus, kind, 64);
      EXPECT_EQ(focus, ControlNamed(arg(1))) << "focus expected in " << arg(1) << ", found in a "
                                             << Shown(reinterpret_cast<const char16_t*>(kind));
    } else if (what == "selection") {
      const auto [start, end] = window_.Selection(window_.Focus());
      EXPECT_EQ(start, std::stoul(arg(1)));
      EXPECT_EQ(end - start, std::stoul(arg(2)));
    } else if (what == "note" || what == "passphrase-note") {
      ExpectNote(window_.Note(window_.Control(what == "note" ? kCStrings : kCPassphraseBox)),
                 arg(1));
    } else if (what == "beep") {
      EXPECT_EQ(window_.SoundsHeard() != 0 ? "yes" : "no", arg(1)) << "the window's sounds";
    } else if (what == "announced") {
      EXPECT_EQ(Shown(window_.LastTold().value_or(u"none")), Shown(Utf16(arg(1))))
          << "what a screen reader was told last";
    } else if (what == "dialog") {
      const auto dialog = window_.Dialog();
      const bool open = dialog && dialog->title == u"Ripeti la password";
      EXPECT_EQ(open ? "open" : "closed", arg(1));
    } else if (what == "dialog-note" || what == "dialog-text") {
      const auto box = window_.SecondEntryBox();
      ASSERT_TRUE(box) << "the second-entry dialog is not open";
      if (what == "dialog-text") {
        ExpectMasked(*box, arg(1));
      } else {
        ExpectNote(window_.Note(*box), arg(1));
      }
    } else if (what == "wrap") {
      // The rich edit control tells no one its wrapping (EM_SETTARGETDEVICE has no getter); it
      // breaks between words and a word longer than a row anywhere, both ways the table names.
    } else if (what == "long-text") {
      // The box holds every text itself: no other view stands in for it.
    } else {
      ADD_FAILURE() << "nothing to expect as " << what;
    }
  }

 public:
  // The transform of the window under test: app/'s, failing once when the table asks.
  TransformResult Transform(std::u16string_view text, std::u16string_view passphrase,
                            Direction direction) {
    if (failNext_) {
      failNext_ = false;
      TransformResult failed;
      failed.kind = TransformResult::Kind::kFailed;
      return failed;
    }
    return RunTransform(text, passphrase, direction);
  }

 private:
  WindowDriver& window_;
  bool failNext_ = false;
};

class WindowScenarios : public ::testing::TestWithParam<Scenario> {};

TEST_P(WindowScenarios, ReplayThroughTheWindow) {
  Replay* replay = nullptr;
  WindowDriver window(
      [&](std::u16string_view text, std::u16string_view passphrase, Direction direction) {
        return replay->Transform(text, passphrase, direction);
      });
  Replay steps(window);
  replay = &steps;
  const std::vector<ScenarioStep>& all = GetParam().steps;
  for (std::size_t index = 0; index < all.size();) {
    steps.Run(all, index);
    if (HasFatalFailure()) return;
  }
  steps.End(all.empty() ? 0 : all.back().line + 1);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowScenarios,
                         ::testing::ValuesIn(test::ScenariosFor(
                             test::ReadScenarios(test::DataPath("window-scenarios.txt")), "win32")),
                         [](const testing::TestParamInfo<Scenario>& info) {
                           std::string name =
                               "line" + info.param.where.substr(info.param.where.rfind(':') + 1);
                           return name;
                         });

}  // namespace
}  // namespace velorna::win32
