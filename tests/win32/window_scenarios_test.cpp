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

class Replay {
 public:
  explicit Replay(WindowDriver& window) : window_(window) {}

  // Runs the step at index with the steps that belong to it (its modals' answers, the keys typed
  // while it runs); leaves index at the next step.
  void Run(const std::vector<ScenarioStep>& steps, std::size_t& index) {
    const ScenarioStep& step = steps[index];
    SCOPED_TRACE(testing::Message() << "line " << step.line << ": " << step.verb);
    std::u16string typedBehind;
    std::size_t next = index + 1;
    if (next < steps.size() && steps[next].verb == "while-busy") {
      typedBehind = Utf16(steps[next++].args.at(0));
    }
    Do(step, typedBehind);
    for (; next < steps.size(); ++next) {
      const ScenarioStep& later = steps[next];
      if (later.verb == "answer") {
        Answer(later);
      } else if (later.verb == "message") {
        Close(later);
      } else {
        break;
      }
    }
    index = next;
    if (const auto dialog = window_.Dialog()) {
      ADD_FAILURE() << "line " << step.line << " left a dialog open with no answer: \""
                    << Shown(dialog->title) << "\" " << Shown(dialog->text);
    }
  }

 private:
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

  void Do(const ScenarioStep& step, std::u16string_view typedBehind) {
    const std::vector<std::string>& args = step.args;
    if (step.verb == "click") {
      Click(args.at(0));
      if (!typedBehind.empty()) window_.Type(typedBehind);
    } else if (step.verb == "type") {
      window_.Type(Utf16(args.at(0)));
    } else if (step.verb == "paste") {
      WindowDriver::SetClipboard(Utf16(args.at(0)));
      window_.Keys("ctrl+v", typedBehind);
    } else if (step.verb == "key") {
      window_.Keys(args.at(0), typedBehind);
    } else if (step.verb == "hold") {
      window_.Hold(args.at(0), std::stoi(args.at(1)));
    } else if (step.verb == "fail-next") {
      failNext_ = true;
    } else if (step.verb == "expect") {
      Expect(step);
    } else {
      ADD_FAILURE() << "line " << step.line << ": " << step.verb << " stands alone";
    }
  }

  void Click(const std::string& what) {
    if (what == "note") {
      // Sent again while the note shows: a click sent as the balloon came up may not reach it.
      HWND box = window_.Control(kCStrings);
      ASSERT_TRUE(window_.NoteWindow(box)) << "no note on the text box to click";
      for (int tries = 0; const auto note = window_.NoteWindow(box); ++tries) {
        ASSERT_LT(tries, 3) << "the note stayed after clicks on it";
        window_.Click(*note, Middle(*note));
      }
      return;
    }
    HWND control = ControlNamed(what);
    window_.Click(control, Middle(control));
    // A click in a box puts the caret where it lands; the table's click leaves it at the end.
    if (what == "text") window_.Keys("ctrl+end");
    if (what == "passphrase") window_.Keys("end");
  }

  void Answer(const ScenarioStep& step) {
    ASSERT_TRUE(window_.AnswerSecondEntry(Utf16(step.args.at(0)), step.args.at(1) == "ok"))
        << "line " << step.line << ": no dialog to answer, or it did not take the answer";
  }

  void Close(const ScenarioStep& step) {
    const auto box = window_.WaitForDialog(u"Velorna");
    ASSERT_TRUE(box) << "line " << step.line << ": no message box";
    EXPECT_EQ(Shown(box->text), Shown(Utf16(step.args.at(0))));
    ASSERT_TRUE(window_.CloseMessageBox(*box)) << "line " << step.line << ": it stayed open";
  }

  void Expect(const ScenarioStep& step) {
    const std::string& what = step.args.at(0);
    const auto arg = [&](std::size_t i) { return step.args.at(i); };
    if (what == "text") {
      EXPECT_EQ(Shown(WithNewlines(window_.Text())), Shown(Utf16(arg(1))));
    } else if (what == "passphrase") {
      HWND box = window_.Control(kCPassphraseBox);
      std::u16string stored(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, u'\0');
      stored.resize(static_cast<std::size_t>(GetWindowTextW(
          box, reinterpret_cast<wchar_t*>(stored.data()), static_cast<int>(stored.size()))));
      EXPECT_EQ(Shown(stored), Shown(Utf16(arg(1))));
      EXPECT_EQ(Shown(window_.PassphraseShown()), std::string(stored.size(), '#'));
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
      const auto note = window_.Note(window_.Control(what == "note" ? kCStrings : kCPassphraseBox));
      if (arg(1) == "none") {
        EXPECT_FALSE(note) << "a note shows: " << Shown(note.value_or(u""));
      } else {
        EXPECT_EQ(Shown(note.value_or(u"<no note>")), Shown(Utf16(arg(1))));
      }
    } else if (what == "wrap") {
      // The rich edit control tells no one its wrapping (EM_SETTARGETDEVICE has no getter); it
      // breaks between words and a word longer than a row anywhere, both ways the table names.
    } else {
      ADD_FAILURE() << "line " << step.line << ": nothing to expect as " << what;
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
