// SPDX-License-Identifier: MIT
// The window scenarios replayed through the form model alone. The view here is a small stand-in
// for a real one: two boxes with their own undo, the focus moving by the model's tab order, and the
// transform run later, as the page's worker runs it, with the keys typed meanwhile kept and sent
// after. It applies every outcome and answers the model's dialog itself.
#include "tests/support/window_scenarios.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/form_model.h"
#include "app/passphrase_rule.h"
#include "app/utf16.h"
#include "tests/support/vector_file.h"

namespace velorna {
namespace {

using test::Scenario;
using test::ScenarioStep;
using test::Utf16;

std::string Utf8(std::u16string_view text) {
  std::string out;
  AppendUtf16AsUtf8(text, out);
  return out;
}

// Every line break as "\n", as the table writes them.
std::u16string WithNewlines(std::u16string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    out += (c == u'\r' || c == u'\u2028' || c == u'\u2029') ? u'\n' : c;
  }
  return out;
}

// The units from..to of a box's text as the table counts them: a CR LF is one line break.
std::size_t TableCount(std::u16string_view text, std::size_t from, std::size_t to) {
  std::size_t count = to - from;
  for (std::size_t i = from; i + 1 < to; ++i) {
    if (text[i] == u'\r' && text[i + 1] == u'\n') --count;
  }
  return count;
}

// A box: its text, its selection and its own undo history of whole texts.
struct Box {
  std::u16string text;
  std::size_t start = 0;
  std::size_t length = 0;
  std::vector<std::u16string> undo;
  std::vector<std::u16string> redo;

  void Edit(std::u16string next) {
    undo.push_back(std::move(text));
    redo.clear();
    text = std::move(next);
    start = text.size();
    length = 0;
  }
  void Insert(std::u16string_view piece) {
    std::u16string next = text;
    next.replace(start, length, piece);
    const std::size_t caret = start + piece.size();
    Edit(std::move(next));
    start = caret;
  }
  bool Step(std::vector<std::u16string>& from, std::vector<std::u16string>& to) {
    if (from.empty()) return false;
    to.push_back(std::move(text));
    text = std::move(from.back());
    from.pop_back();
    start = text.size();
    length = 0;
    return true;
  }
};

struct Modal {
  bool dialog = false;  // else a message box
  std::u16string text;
};

const std::vector<std::pair<std::string, FormControl>> kControlNames = {
    {"passphrase", FormControl::kPassphraseBox},
    {"text", FormControl::kTextBox},
    {"CODIFICA", FormControl::kEncodeButton},
    {"DECODIFICA", FormControl::kDecodeButton},
    {"Svuota", FormControl::kClearButton}};

FormControl ControlNamed(const std::string& name) {
  for (const auto& [known, control] : kControlNames) {
    if (known == name) return control;
  }
  ADD_FAILURE() << "no control named " << name;
  return FormControl::kPassphraseBox;
}

std::string NameOf(FormControl control) {
  for (const auto& [name, known] : kControlNames) {
    if (known == control) return name;
  }
  return "?";
}

class ModelWindow {
 public:
  ModelWindow() { Apply(model_.Opened()); }

  void Run(const ScenarioStep& step) {
    SCOPED_TRACE("line " + std::to_string(step.line) + ": " + step.verb);
    if (step.verb != "while-busy") FinishTransform();
    if (step.verb != "answer" && step.verb != "message") ExpectNoModal();
    const std::vector<std::string>& args = step.args;
    if (step.verb == "click") {
      Click(args.at(0));
    } else if (step.verb == "type") {
      for (const char16_t c : Utf16(args.at(0))) TypeCharacter(c);
    } else if (step.verb == "paste") {
      Paste(Utf16(args.at(0)));
    } else if (step.verb == "key") {
      PressKey(args.at(0), 0);
    } else if (step.verb == "hold") {
      PressKey(args.at(0), std::stoi(args.at(1)));
    } else if (step.verb == "answer") {
      Answer(Utf16(args.at(0)), args.at(1) == "ok");
    } else if (step.verb == "message") {
      ASSERT_FALSE(modals_.empty()) << "no message box opened";
      EXPECT_FALSE(modals_.front().dialog) << "the dialog opened, not a message box";
      EXPECT_EQ(Utf8(modals_.front().text), args.at(0));
      modals_.pop_front();
    } else if (step.verb == "while-busy") {
      EXPECT_TRUE(transform_) << "no command runs";
      for (const char16_t c : Utf16(args.at(0))) TypeCharacter(c);
    } else if (step.verb == "fail-next") {
      failNext_ = true;
    } else if (step.verb == "expect") {
      Expect(args.at(0), args.at(1), args.size() > 2 ? args.at(2) : std::string());
    } else {
      ADD_FAILURE() << "unknown step " << step.verb;
    }
  }

  void End() {
    FinishTransform();
    ExpectNoModal();
  }

 private:
  Box& BoxOf(FormBox box) { return box == FormBox::kPassphraseBox ? passphrase_ : text_; }

  void Apply(const FormOutcome& outcome) {
    if (outcome.text) {
      text_.Edit(*outcome.text);
      text_.undo.erase(text_.undo.begin(), text_.undo.end() - 1);  // the history starts afresh
    }
    if (outcome.wrap) wrap_ = *outcome.wrap;
    state_ = outcome.state;
    if (outcome.beep) beeped_ = true;
    if (outcome.announce) announced_ = *outcome.announce;
    if (outcome.history != FormOutcome::History::kNone) {
      Box& box = BoxOf(outcome.historyBox);
      const bool changed = outcome.history == FormOutcome::History::kUndo
                               ? box.Step(box.undo, box.redo)
                               : box.Step(box.redo, box.undo);
      if (changed) Apply(Edited(outcome.historyBox));
    }
    if (outcome.selection) {
      Box& box = BoxOf(outcome.selection->box);
      box.start = outcome.selection->start;
      box.length = outcome.selection->length;
    }
    if (outcome.focus) focus_ = *outcome.focus;
    if (outcome.message) modals_.push_back({false, *outcome.message});
    if (outcome.askSecondEntry) modals_.push_back({true, {}});
    if (outcome.transform) transform_ = *outcome.transform;
  }

  FormOutcome Edited(FormBox box) {
    return box == FormBox::kPassphraseBox ? model_.PassphraseEdited(passphrase_.text.size())
                                          : model_.TextEdited(text_.text.size());
  }

  // The worker's result arrives; then the keys kept meanwhile go in, in order.
  void FinishTransform() {
    if (!transform_) return;
    const Direction direction = *transform_;
    transform_.reset();
    TransformResult result = RunTransform(text_.text, passphrase_.text, direction);
    if (failNext_) result = {TransformResult::Kind::kFailed, {}, 0, {}, {}};
    failNext_ = false;
    Apply(model_.TransformFinished(result));
    std::deque<char16_t> kept;
    kept.swap(kept_);
    for (const char16_t c : kept) TypeCharacter(c);
  }

  void ExpectNoModal() {
    for (const Modal& modal : modals_) {
      ADD_FAILURE() << (modal.dialog ? "the second-entry dialog"
                                     : "a message box: " + Utf8(modal.text))
                    << " opened unasked";
    }
    modals_.clear();
  }

  bool Enabled(FormControl control) const {
    if (control == FormControl::kEncodeButton) return state_.buttons.button1Enabled;
    if (control == FormControl::kDecodeButton) return state_.buttons.button2Enabled;
    return true;
  }

  void Click(const std::string& name) {
    if (name == "note") {
      ASSERT_TRUE(state_.textNote) << "no note to click";
      Apply(model_.NoteClicked(FormBox::kTextBox));
      return;
    }
    const FormControl control = ControlNamed(name);
    if (!Enabled(control)) return;  // a disabled button takes no click
    focus_ = control;
    if (control == FormControl::kPassphraseBox || control == FormControl::kTextBox) {
      Box& box = control == FormControl::kPassphraseBox ? passphrase_ : text_;
      box.start = box.text.size();
      box.length = 0;
      return;
    }
    const Command command = control == FormControl::kEncodeButton   ? Command::kEncode
                            : control == FormControl::kDecodeButton ? Command::kDecode
                                                                    : Command::kClear;
    Apply(model_.Pressed(command));
  }

  // The box at the focus takes a piece of text, through the passphrase rule in the passphrase box.
  void Insert(std::u16string_view piece) {
    if (focus_ == FormControl::kTextBox) {
      text_.Insert(piece);
      Apply(model_.TextEdited(text_.text.size()));
    } else if (focus_ == FormControl::kPassphraseBox) {
      SecretU16String taken(piece);
      if (!TakePassphrasePiece(taken)) {
        Apply(model_.PassphraseRefused());
        return;
      }
      passphrase_.Insert(taken);
      Apply(model_.PassphraseEdited(passphrase_.text.size()));
    }
  }

  void TypeCharacter(char16_t c) {
    if (transform_) {
      kept_.push_back(c);
      return;
    }
    KeyPress key{KeyPress::Key::kOther, 0, false, false, false, false, focus_};
    if (c == u'\n') key.key = KeyPress::Key::kEnter;
    if (c == u' ') key.key = KeyPress::Key::kSpace;
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
      key.key = KeyPress::Key::kLetter;
      key.letter = static_cast<char16_t>(c | 0x20);
      key.shift = c < u'a';
    }
    const FormOutcome outcome = model_.KeyPressed(key);
    Apply(outcome);
    if (outcome.keyTaken) return;
    if (c == u'\n' && focus_ != FormControl::kTextBox) return;  // a one-line box takes no break
    Insert(std::u16string_view(&c, 1));
  }

  void Paste(const std::u16string& text) {
    clipboard_ = text;
    const FormOutcome outcome =
        model_.KeyPressed({KeyPress::Key::kLetter, u'v', false, true, false, false, focus_});
    Apply(outcome);
    if (!outcome.keyTaken) Insert(text);
  }

  // What a text box does with the editing chords the model leaves to it. A masked box copies
  // nothing, as the toolkits' password boxes do, though it still deletes on a cut.
  void EditingChord(const KeyPress& key, const std::string& name) {
    if (focus_ != FormControl::kPassphraseBox && focus_ != FormControl::kTextBox) return;
    Box& box = focus_ == FormControl::kPassphraseBox ? passphrase_ : text_;
    const bool masked = focus_ == FormControl::kPassphraseBox;
    const bool cut = (key.ctrl && name == "x") || (key.shift && !key.ctrl && name == "delete");
    const bool copy = (key.ctrl && name == "c") || (key.ctrl && !key.shift && name == "insert");
    if (key.ctrl && name == "a") {
      box.start = 0;
      box.length = box.text.size();
    } else if ((cut || copy) && box.length != 0) {
      if (!masked) clipboard_ = box.text.substr(box.start, box.length);
      if (cut) Insert(u"");
    } else if (key.ctrl && name == "v") {
      Insert(clipboard_);
    }
  }

  void PressKey(const std::string& chord, int repeats) {
    KeyPress key{KeyPress::Key::kOther, 0, false, false, false, false, focus_};
    std::string name = chord;
    for (std::size_t plus; (plus = name.find('+')) != std::string::npos; name.erase(0, plus + 1)) {
      const std::string modifier = name.substr(0, plus);
      (modifier == "ctrl" ? key.ctrl : modifier == "alt" ? key.alt : key.shift) = true;
    }
    if (name == "enter") key.key = KeyPress::Key::kEnter;
    if (name == "space") key.key = KeyPress::Key::kSpace;
    if (name == "tab") key.key = KeyPress::Key::kTab;
    if (name == "delete") key.key = KeyPress::Key::kDelete;
    if (name == "insert") key.key = KeyPress::Key::kInsert;
    if (name.size() == 1) {
      key.key = KeyPress::Key::kLetter;
      key.letter = static_cast<char16_t>(name[0]);
    }
    for (int press = 0; press <= repeats; ++press) {
      key.autoRepeat = press > 0;
      key.at = focus_;
      const FormOutcome outcome = model_.KeyPressed(key);
      Apply(outcome);
      if (outcome.typeLineBreak) Insert(u"\n");
      if (outcome.keyTaken) continue;
      EditingChord(key, name);
      const bool plain = !key.ctrl && !key.alt;
      if (plain && name == "enter" && focus_ == FormControl::kTextBox) Insert(u"\n");
      if (plain && name == "space") Insert(u" ");
    }
  }

  void Answer(const std::u16string& typed, bool confirm) {
    ASSERT_FALSE(modals_.empty()) << "no dialog opened";
    ASSERT_TRUE(modals_.front().dialog) << "a message box opened, not the dialog";
    modals_.pop_front();
    SecretU16String repeated(typed);
    if (!TakePassphrasePiece(repeated)) repeated.clear();
    Apply(confirm ? model_.SecondEntryAnswered(passphrase_.text, repeated)
                  : model_.SecondEntryCancelled());
  }

  void Expect(const std::string& field, const std::string& value, const std::string& more) {
    if (field == "text") {
      EXPECT_EQ(Utf8(WithNewlines(text_.text)), value);
    } else if (field == "passphrase") {
      EXPECT_EQ(Utf8(passphrase_.text), value);
    } else if (field == "buttons") {
      EXPECT_EQ(state_.buttons.button1Enabled, value == "on");
      EXPECT_EQ(state_.buttons.button2Enabled, value == "on");
    } else if (field == "focus") {
      EXPECT_EQ(NameOf(focus_), value);
    } else if (field == "selection") {
      ASSERT_TRUE(focus_ == FormControl::kPassphraseBox || focus_ == FormControl::kTextBox);
      const Box& box = focus_ == FormControl::kPassphraseBox ? passphrase_ : text_;
      const std::size_t start = TableCount(box.text, 0, box.start);
      EXPECT_EQ(start, std::stoul(value));
      EXPECT_EQ(TableCount(box.text, box.start, box.start + box.length), std::stoul(more));
    } else if (field == "note" || field == "passphrase-note") {
      const std::optional<std::u16string>& note =
          field == "note" ? state_.textNote : state_.passphraseNote;
      EXPECT_EQ(note ? Utf8(*note) : "none", value);
    } else if (field == "button") {
      const FormControl button = ControlNamed(value);
      EXPECT_EQ(Enabled(button) ? "on" : "off", more);
    } else if (field == "clipboard") {
      EXPECT_EQ(Utf8(clipboard_), value);
    } else if (field == "wrap") {
      const char* names[] = {"off", "anywhere", "words"};
      EXPECT_EQ(names[static_cast<int>(wrap_)], value);
    } else {
      ADD_FAILURE() << "unknown expectation " << field;
    }
  }

  FormModel model_;
  Box passphrase_;
  Box text_;
  FormControl focus_ = FormControl::kPassphraseBox;
  WindowState state_;
  bool beeped_ = false;
  std::optional<std::u16string> announced_;
  TextWrap wrap_ = TextWrap::kWordBoundaries;
  std::deque<Modal> modals_;
  std::optional<Direction> transform_;
  std::deque<char16_t> kept_;
  std::u16string clipboard_;
  bool failNext_ = false;
};

class WindowScenarios : public testing::TestWithParam<Scenario> {};

TEST_P(WindowScenarios, ReplayThroughTheModel) {
  ModelWindow window;
  for (const ScenarioStep& step : GetParam().steps) window.Run(step);
  window.End();
}

INSTANTIATE_TEST_SUITE_P(Table, WindowScenarios,
                         testing::ValuesIn(test::ScenariosFor(
                             test::ReadScenarios(test::DataPath("window-scenarios.txt")), "model")),
                         [](const testing::TestParamInfo<Scenario>& info) {
                           return "line" + info.param.where.substr(info.param.where.rfind(':') + 1);
                         });

}  // namespace
}  // namespace velorna
