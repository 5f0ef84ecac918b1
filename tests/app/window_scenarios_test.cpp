// SPDX-License-Identifier: MIT
// The window scenarios replayed through the form model alone. The view here is a small stand-in
// for a real one: two boxes with their own undo, the focus moving by the model's tab order, and the
// transform run later, as the page's worker runs it, with the keys typed meanwhile kept and sent
// after. It applies every outcome and answers the model's dialog itself.
#include "tests/support/window_scenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

// The table holds UTF-8 and the boxes hold UTF-16, so text passes through here before it is
// compared or printed.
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
    // The CR of a CR LF is dropped and its LF is written next, so "a\r\nb\rc" becomes "a\nb\nc": a
    // pair gives one break, and so does a lone CR.
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    out += (c == u'\r' || c == u'\u2028' || c == u'\u2029') ? u'\n' : c;
  }
  return out;
}

// The units from..to of a box's text as the table counts them: a CR LF is one line break.
std::size_t TableCount(std::u16string_view text, std::size_t from, std::size_t to) {
  std::size_t count = to - from;
  // The bound is i + 1 < to, so a pair is discounted when both of its units lie inside the range.
  // For "a\r\nb" from 0 to 4 the count is 4 - 1 = 3.
  for (std::size_t i = from; i + 1 < to; ++i) {
    if (text[i] == u'\r' && text[i + 1] == u'\n') --count;
  }
  return count;
}

// A box: its text, its selection (from the anchor to the caret) and its own undo history of whole
// texts.
struct Box {
  std::u16string text;
  // The anchor may stand after the caret, as when a selection is extended to the left. Start and
  // Length put the two in order, so other code need not care which comes first.
  std::size_t anchor = 0;
  std::size_t caret = 0;
  // The newest text is at the back of both lists. The current text is in neither of them.
  std::vector<std::u16string> undo;
  std::vector<std::u16string> redo;

  std::size_t Start() const { return std::min(anchor, caret); }
  std::size_t Length() const { return std::max(anchor, caret) - Start(); }
  void Select(std::size_t start, std::size_t length) {
    anchor = start;
    caret = start + length;
  }
  // Each edit is one undo step and drops whatever could be redone. The caret lands at the end of
  // the new text, so a caller that wants it elsewhere must select after this call.
  void Edit(std::u16string next) {
    undo.push_back(std::move(text));
    redo.clear();
    text = std::move(next);
    Select(text.size(), 0);
  }
  // Replaces the selection, so an empty piece deletes it. With "bc" selected in "abcd", inserting
  // "X" gives "aXd" and the caret at 2.
  void Insert(std::u16string_view piece) {
    std::u16string next = text;
    next.replace(Start(), Length(), piece);
    // Worked out before Edit, which moves the selection that Start reads.
    const std::size_t at = Start() + piece.size();
    Edit(std::move(next));
    Select(at, 0);
  }
  // One step through the history. Passing undo then redo goes back, and passing them the other way
  // round goes forward. The current text is saved on the other list, so the step can be reversed.
  // False means there was nothing to step to and the box is unchanged.
  bool Step(std::vector<std::u16string>& from, std::vector<std::u16string>& to) {
    if (from.empty()) return false;
    to.push_back(std::move(text));
    text = std::move(from.back());
    from.pop_back();
    Select(text.size(), 0);
    return true;
  }
};

// The same four breaks that WithNewlines folds into "\n". A CR LF answers true for each half, so
// callers that must treat it as one break check for the pair themselves.
bool IsLineBreak(char16_t c) {
  return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

// A word, for a double click: letters, digits and anything else that is neither blank nor a sign.
bool IsWordUnit(char16_t c) {
  if (c == u' ' || c == u'\t' || IsLineBreak(c)) return false;
  // Units from 0x80 up are accepted before isalnum is asked, so isalnum sees ASCII alone and the
  // locale has no say over accented letters. Both halves of a surrogate pair count as word units
  // too.
  return c >= 0x80 || std::isalnum(static_cast<unsigned char>(c)) || c == u'_';
}

// The second half of a pair. Caret moves and deletions look for it so as to step over both units
// and not stop between them.
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// The box's index of the table's unit N (a CR LF counts as one).
std::size_t BoxIndex(std::u16string_view text, std::size_t units) {
  // The inverse of TableCount from the start of the text. In "a\r\nb" unit 2 is index 3: the "a"
  // takes one unit, then the CR LF takes one unit but two indexes. A count past the end stops at
  // the text's size.
  std::size_t i = 0;
  for (; i < text.size() && units > 0; ++i, --units) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
  }
  return i;
}

// A message the model asked to show, waiting for the scenario's "message" step to read it.
struct MessageBox {
  std::u16string text;
};

// The names the table uses for the controls, looked up in both directions by ControlNamed and
// NameOf. The two notes are not controls and are handled in Click.
const std::vector<std::pair<std::string, FormControl>> kControlNames = {
    {"passphrase", FormControl::kPassphraseBox},
    {"text", FormControl::kTextBox},
    {"CODIFICA", FormControl::kEncodeButton},
    {"DECODIFICA", FormControl::kDecodeButton},
    {"Svuota", FormControl::kClearButton}};

// An unknown name fails the test but still returns a control, so the scenario can run on and
// report its other failures.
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

// A chord as the table writes it: [ctrl+][alt+][shift+]NAME.
KeyPress ParseKey(const std::string& chord, std::string& name) {
  // The control given here is a placeholder: PressKey overwrites it with the current focus before
  // the model sees the key.
  KeyPress key{KeyPress::Key::kOther, 0, false, false, false, false, FormControl::kPassphraseBox};
  name = chord;
  // Each turn cuts one modifier off the front, so "ctrl+shift+home" sets ctrl, then shift, and
  // leaves "home" in name for the caller. The '+' is a separator and cannot itself be the key.
  for (std::size_t plus; (plus = name.find('+')) != std::string::npos; name.erase(0, plus + 1)) {
    const std::string modifier = name.substr(0, plus);
    EXPECT_TRUE(modifier == "ctrl" || modifier == "alt" || modifier == "shift") << chord;
    (modifier == "ctrl" ? key.ctrl : modifier == "alt" ? key.alt : key.shift) = true;
  }
  // The arrows, Home and End reach the model as kOther. What they do to a box is decided from the
  // name, in BoxKey.
  static const std::vector<std::pair<std::string, KeyPress::Key>> kNamed = {
      {"enter", KeyPress::Key::kEnter},   {"space", KeyPress::Key::kSpace},
      {"tab", KeyPress::Key::kTab},       {"delete", KeyPress::Key::kDelete},
      {"insert", KeyPress::Key::kInsert}, {"backspace", KeyPress::Key::kBackspace},
      {"escape", KeyPress::Key::kEscape}, {"left", KeyPress::Key::kOther},
      {"right", KeyPress::Key::kOther},   {"up", KeyPress::Key::kOther},
      {"down", KeyPress::Key::kOther},    {"home", KeyPress::Key::kOther},
      {"end", KeyPress::Key::kOther}};
  for (const auto& [known, kind] : kNamed) {
    if (known == name) {
      key.key = kind;
      return key;
    }
  }
  EXPECT_EQ(name.size(), 1u) << "no key named " << chord;
  // The size is tested again because the expectation above does not stop the function, and name
  // may be empty here.
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
    key.key = KeyPress::Key::kLetter;
    key.letter = static_cast<char16_t>(name[0]);
  } else {
    EXPECT_TRUE(name.size() == 1 && name[0] >= '0' && name[0] <= '9') << "no key named " << chord;
    key.key = KeyPress::Key::kCharacter;
  }
  return key;
}

class ModelWindow {
 public:
  // The opening outcome is applied before any step, so state_ already holds the model's word when
  // the first step checks a button or a note.
  ModelWindow() { Apply(model_.Opened()); }

  void Run(const ScenarioStep& step) {
    SCOPED_TRACE("line " + std::to_string(step.line) + ": " + step.verb);
    // A running command ends before the next step looks at anything. The exception is
    // "while-busy", which needs the command still pending to have its keys kept.
    if (step.verb != "while-busy") FinishTransform();
    // These steps deal with an open message or dialog. Before other steps an open message is a
    // failure, and so is an open dialog, except that "expect" may look at the window while the
    // dialog is open.
    const bool modalStep = step.verb == "answer" || step.verb == "message" || step.verb == "dialog";
    if (!modalStep) {
      ExpectNoMessage();
      if (step.verb != "expect") ExpectNoDialog();
    }
    const std::vector<std::string>& args = step.args;
    if (step.verb == "click") {
      // The third argument is the caret's place in table units. Without it the caret goes to the
      // end of the box.
      Click(args.at(0), args.size() > 2 ? std::optional(std::stoul(args.at(2))) : std::nullopt);
    } else if (step.verb == "double-click") {
      DoubleClick(std::stoul(args.at(2)));
    } else if (step.verb == "type") {
      for (const char16_t c : Utf16(args.at(0))) TypeCharacter(c);
    } else if (step.verb == "paste") {
      std::u16string text;
      // The repeats are joined into one text and pasted once, so the model sees a single large
      // paste and the box gets a single undo step.
      const int times = args.size() > 2 ? std::stoi(args.at(2)) : 1;
      for (int i = 0; i < times; ++i) text += Utf16(args.at(0));
      Paste(text);
    } else if (step.verb == "key") {
      PressKey(args.at(0), 0);
    } else if (step.verb == "hold") {
      PressKey(args.at(0), std::stoi(args.at(1)));
    } else if (step.verb == "menu") {
      // An item of two words, such as "Seleziona tutto", arrives as two arguments and is joined
      // again.
      Menu(args.at(0), step.args.size() > 2 ? args.at(1) + " " + args.at(2) : args.at(1));
    } else if (step.verb == "answer") {
      Answer(Utf16(args.at(0)), args.at(1));
    } else if (step.verb == "dialog") {
      Dialog(args.at(0), args.at(1));
    } else if (step.verb == "message") {
      // Messages are read in the order they opened, and each one read is removed, so one left
      // unread fails at the next step that expects none.
      ASSERT_FALSE(messages_.empty()) << "no message box opened";
      EXPECT_EQ(Utf8(messages_.front().text), args.at(0));
      messages_.pop_front();
    } else if (step.verb == "while-busy") {
      EXPECT_TRUE(transform_) << "no command runs";
      if (args.at(0) == "key") {
        // A chord is queued directly. Typed text goes through TypeCharacter, which queues it
        // because transform_ is set.
        kept_.push_back({0, args.at(1)});
      } else {
        for (const char16_t c : Utf16(args.at(0))) TypeCharacter(c);
      }
    } else if (step.verb == "fail-next") {
      // Any earlier command has already finished by this point, so the failure falls on the next
      // one to finish.
      failNext_ = true;
    } else if (step.verb == "expect") {
      Expect(args.at(0), args.at(1), args.size() > 2 ? args.at(2) : std::string());
    } else {
      ADD_FAILURE() << "unknown step " << step.verb;
    }
  }

  void End() {
    FinishTransform();
    ExpectNoMessage();
    ExpectNoDialog();
  }

 private:
  Box& BoxOf(FormBox box) { return box == FormBox::kPassphraseBox ? passphrase_ : text_; }
  // Null when the focus is on a button, where editing keys have nothing to act on.
  Box* FocusedBox() {
    if (focus_ == FormControl::kPassphraseBox) return &passphrase_;
    if (focus_ == FormControl::kTextBox) return &text_;
    return nullptr;
  }

  // Carries out an outcome, and the order matters. Text goes in before the selection, because Edit
  // moves the caret to the end. The state is stored before the history and dialog parts, because
  // those call the model and apply a newer outcome inside this one, whose state must be the one
  // that stays.
  void Apply(const FormOutcome& outcome) {
    if (outcome.text) {
      // Edit saves the text being replaced, and the next line discards everything older. With "a"
      // and "b" in the history and "c" in the box, one undo step is left, back to "c".
      text_.Edit(*outcome.text);
      text_.undo.erase(text_.undo.begin(), text_.undo.end() - 1);  // the history starts afresh
    }
    if (outcome.wrap) wrap_ = *outcome.wrap;
    state_ = outcome.state;
    if (outcome.history != FormOutcome::History::kNone) {
      Box& box = BoxOf(outcome.historyBox);
      const bool changed = outcome.history == FormOutcome::History::kUndo
                               ? box.Step(box.undo, box.redo)
                               : box.Step(box.redo, box.undo);
      // The model is told of the new length only if the box really changed. An undo with an empty
      // history reports no edit.
      if (changed) Apply(Edited(outcome.historyBox));
    }
    if (outcome.selection) {
      BoxOf(outcome.selection->box).Select(outcome.selection->start, outcome.selection->length);
    }
    if (outcome.focus) focus_ = *outcome.focus;
    // The beep and the announcement stay set until an "expect" step reads them, so one raised
    // several steps earlier is still seen.
    if (outcome.beep) beeped_ = true;
    if (outcome.announce) announced_ = *outcome.announce;
    if (outcome.closeSecondEntry != FormOutcome::DialogClose::kNone) {
      CloseDialog(outcome.closeSecondEntry == FormOutcome::DialogClose::kConfirm);
    }
    if (outcome.message) messages_.push_back({*outcome.message});
    if (outcome.askSecondEntry) {
      EXPECT_FALSE(dialogOpen_) << "the dialog opened twice";
      dialogOpen_ = true;
      // A fresh box, so nothing typed in an earlier dialog, nor its undo history, shows in this
      // one.
      dialogBox_ = Box();
    }
    // The dialog closes with the model's word, as a view's does (an unexpected failure, say).
    if (dialogOpen_ && !state_.secondEntryOpen) dialogOpen_ = false;
    // The command is just noted here. It runs in FinishTransform at the start of a later step,
    // which leaves room for "while-busy" steps in between.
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
    // Cleared before the result is applied, because a set transform_ means busy and the replayed
    // keys below would be queued again.
    transform_.reset();
    TransformResult result = RunTransform(text_.text, passphrase_.text, direction);
    // The real result is thrown away for a failed one with no text, so a scenario can reach the
    // failure path without a real fault.
    if (failNext_) result = {TransformResult::Kind::kFailed, {}, 0, {}, {}};
    failNext_ = false;
    Apply(model_.TransformFinished(result));
    std::deque<Kept> kept;
    // The queue is emptied before it is replayed. A kept key may start another command, and the
    // keys after it then go into the new queue to wait for that one.
    kept.swap(kept_);
    for (const Kept& k : kept) {
      if (k.chord.empty()) {
        TypeCharacter(k.character);
      } else {
        PressKey(k.chord, 0);
      }
    }
  }

  void ExpectNoMessage() {
    for (const MessageBox& message : messages_) {
      ADD_FAILURE() << "a message box opened unasked: " << Utf8(message.text);
    }
    // Emptied after reporting, so one unexpected message does not fail every later step as well.
    messages_.clear();
  }

  void ExpectNoDialog() {
    EXPECT_FALSE(dialogOpen_) << "the second-entry dialog is open";
    if (dialogOpen_) {
      dialogOpen_ = false;
      // The model is told of the cancel so that it and the view agree again, and the rest of the
      // scenario can be judged on its own.
      Apply(model_.SecondEntryCancelled());
    }
  }

  // Just the two transform buttons can be disabled. The boxes and the clear button take input in
  // any state.
  bool Enabled(FormControl control) const {
    if (control == FormControl::kEncodeButton) return state_.buttons.button1Enabled;
    if (control == FormControl::kDecodeButton) return state_.buttons.button2Enabled;
    return true;
  }

  void MoveFocus(FormControl control) {
    // A click on the control that already has the focus is no move, so the model hears nothing of
    // it.
    if (focus_ == control) return;
    focus_ = control;
    Apply(model_.FocusMoved(control));
  }

  void Click(const std::string& name, std::optional<std::size_t> at) {
    // The notes come first because they are not in kControlNames, and a click on one leaves the
    // focus to the model's outcome.
    if (name == "note" || name == "passphrase-note") {
      const bool text = name == "note";
      ASSERT_TRUE(text ? state_.textNote : state_.passphraseNote) << "no note to click";
      Apply(model_.NoteClicked(text ? FormBox::kTextBox : FormBox::kPassphraseBox));
      return;
    }
    const FormControl control = ControlNamed(name);
    if (!Enabled(control)) return;  // a disabled button takes no click
    // The focus moves before the command is sent, so the model hears of the two in the order a
    // real click causes them.
    MoveFocus(control);
    if (Box* box = FocusedBox()) {
      const std::size_t caret = at ? BoxIndex(box->text, *at) : box->text.size();
      ASSERT_LE(caret, box->text.size()) << "a click beyond the text";
      box->Select(caret, 0);
      return;
    }
    // The boxes have returned above, so the control is one of the three buttons.
    const Command command = control == FormControl::kEncodeButton   ? Command::kEncode
                            : control == FormControl::kDecodeButton ? Command::kDecode
                                                                    : Command::kClear;
    Apply(model_.Pressed(command));
  }

  void DoubleClick(std::size_t at) {
    MoveFocus(FormControl::kTextBox);
    const std::u16string& text = text_.text;
    // Grows both ways from the place clicked. In "ciao mondo", unit 6 spreads back to 5 and on to
    // 10, which selects "mondo". Between two blanks nothing is selected.
    std::size_t start = BoxIndex(text, at);
    std::size_t end = start;
    while (start > 0 && IsWordUnit(text[start - 1])) --start;
    while (end < text.size() && IsWordUnit(text[end])) ++end;
    text_.Select(start, end - start);
  }

  // The box at the focus takes a piece of text, through the passphrase rule in the passphrase box.
  void Insert(std::u16string_view piece) {
    if (focus_ == FormControl::kTextBox) {
      text_.Insert(piece);
      Apply(model_.TextEdited(text_.text.size()));
    } else if (focus_ == FormControl::kPassphraseBox) {
      // The rule is given a copy, and it is the copy that goes into the box. A refused piece
      // leaves the text, the selection and the undo history as they were, and the model is told of
      // the refusal in place of an edit.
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
      kept_.push_back({c, {}});
      return;
    }
    KeyPress key{KeyPress::Key::kCharacter, 0, false, false, false, false, focus_};
    if (c == u'\n') key.key = KeyPress::Key::kEnter;
    if (c == u' ') key.key = KeyPress::Key::kSpace;
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
      key.key = KeyPress::Key::kLetter;
      // Setting bit 0x20 makes an ASCII capital small: 'A' is 0x41 and becomes 0x61. The model
      // gets the small letter with shift set apart, and the box still receives the character as
      // typed.
      key.letter = static_cast<char16_t>(c | 0x20);
      key.shift = c < u'a';
    }
    // The model sees the key before the box does. If it takes the key, nothing is inserted. If
    // not, the piece goes to the focus as it stands after the outcome was applied.
    const FormOutcome outcome = model_.KeyPressed(key);
    Apply(outcome);
    if (outcome.keyTaken) return;
    if (c == u'\n' && focus_ != FormControl::kTextBox) return;  // a one-line box takes no break
    Insert(std::u16string_view(&c, 1));
  }

  void Paste(const std::u16string& text) {
    clipboard_ = text;
    // A paste goes in as Ctrl+V, so the model can take the key first. The clipboard keeps the text
    // either way, and later paste steps reuse it.
    const FormOutcome outcome =
        model_.KeyPressed({KeyPress::Key::kLetter, u'v', false, true, false, false, focus_});
    Apply(outcome);
    if (!outcome.keyTaken) Insert(text);
  }

  // Cut, copy, paste, delete and select all, by key or menu. A masked box copies nothing, as the
  // toolkits' password boxes do, though it still deletes on a cut.
  void Edit(const std::string& action) {
    Box* box = FocusedBox();
    if (!box) return;
    const bool masked = focus_ == FormControl::kPassphraseBox;
    if (action == "select-all") {
      box->Select(0, box->text.size());
    } else if ((action == "cut" || action == "copy") && box->Length() != 0) {
      if (!masked) clipboard_ = box->text.substr(box->Start(), box->Length());
      // An empty insert removes the selection by the normal path, so the model hears of the new
      // length. In the passphrase box a cut deletes without touching the clipboard.
      if (action == "cut") Insert(u"");
    } else if (action == "paste") {
      Insert(clipboard_);
    } else if (action == "delete" && box->Length() != 0) {
      Insert(u"");
    }
  }

  // What a box does with a key the model leaves to it, beyond typing.
  void BoxKey(const KeyPress& key, const std::string& name) {
    Box* box = FocusedBox();
    if (!box) return;
    // Chords with Ctrl end in this block, so none of them falls through to the plain keys below.
    // Ctrl+Home and Ctrl+End go to the ends of the whole text, where the plain keys stop at the
    // line.
    if (key.ctrl && !key.alt) {
      if (name == "a") Edit("select-all");
      if (name == "x" || (name == "insert" && key.shift)) Edit("cut");
      if (name == "c" || (name == "insert" && !key.shift)) Edit("copy");
      if (name == "v") Edit("paste");
      if (name == "home" || name == "end") {
        Move(*box, name == "home" ? 0 : box->text.size(), key);
      } else if (name != "a" && name != "x" && name != "c" && name != "v" && name != "insert" &&
                 name.size() == 1 && box->caret < box->text.size()) {
        // Any other chord left to a box means what some toolkit gives it: here, as Ctrl+K in
        // some, the text after the caret goes.
        box->Select(box->caret, box->text.size() - box->caret);
        Insert(u"");
      }
      return;
    }
    if (key.alt) return;
    const std::u16string& text = box->text;
    const std::size_t caret = box->caret;
    if (name == "delete" && key.shift) {
      Edit("cut");
    } else if (name == "insert" && key.shift) {
      Edit("paste");
    } else if (name == "backspace" || name == "delete") {
      // With nothing selected, the neighbouring character is selected first and then removed like
      // any selection. At the edge of the text the selection stays empty, so no edit is reported
      // and no undo step is made.
      if (box->Length() == 0) {
        std::size_t from = caret;
        std::size_t to = caret;
        // A character beyond U+FFFF, or a CR LF, goes whole.
        const auto pairAt = [&text](std::size_t at) {
          return at + 1 < text.size() &&
                 (IsLowSurrogate(text[at + 1]) || text.compare(at, 2, u"\r\n") == 0);
        };
        // With the caret at 3 in "a\r\n", the two units before it are a pair, so from becomes 1
        // and the whole break goes.
        if (name == "backspace" && from > 0) from -= from > 1 && pairAt(from - 2) ? 2 : 1;
        if (name == "delete" && to < text.size()) to += pairAt(to) ? 2 : 1;
        box->Select(from, to - from);
      }
      if (box->Length() != 0) Insert(u"");
    } else if (name == "left" || name == "right") {
      std::size_t to = caret;
      // A plain arrow with a selection drops it and puts the caret at that side, without moving a
      // character further.
      if (box->Length() != 0 && !key.shift) {
        to = name == "left" ? box->Start() : box->Start() + box->Length();
      } else if (name == "left" && to > 0) {
        to -= to > 1 && IsLowSurrogate(text[to - 1]) ? 2 : 1;
        // If the step landed between a CR and its LF, it goes one further. In "a\r\nb" Left from 3
        // reaches 2, then 1, and Right from 1 likewise ends at 3.
        if (to > 0 && text.compare(to - 1, 2, u"\r\n") == 0) --to;
      } else if (name == "right" && to < text.size()) {
        to += to + 1 < text.size() && IsLowSurrogate(text[to + 1]) ? 2 : 1;
        if (text.compare(to - 1, 2, u"\r\n") == 0) ++to;
      }
      Move(*box, to, key);
    } else if (name == "home" || name == "end" || name == "up" || name == "down") {
      const bool oneLine = focus_ == FormControl::kPassphraseBox;
      std::size_t lineStart = caret;
      while (!oneLine && lineStart > 0 && !IsLineBreak(text[lineStart - 1])) --lineStart;
      if (oneLine) lineStart = 0;
      std::size_t lineEnd = caret;
      while (lineEnd < text.size() && (oneLine || !IsLineBreak(text[lineEnd]))) ++lineEnd;
      if (name == "home") Move(*box, lineStart, key);
      if (name == "end") Move(*box, lineEnd, key);
      // In the one-line passphrase box Up and Down do nothing, and Home and End have already gone
      // to the ends of the text.
      if (oneLine || name == "home" || name == "end") return;
      // The column is counted in UTF-16 units from the line's start. Up and Down keep it where the
      // other line is long enough and otherwise stop at that line's end.
      const std::size_t column = caret - lineStart;
      if (name == "up") {
        if (lineStart == 0) return Move(*box, 0, key);
        // Starts at the last unit of the break above, and moves to the CR if the break is a CR LF.
        // In "ab\r\ncdef" with the caret at 7, the column is 3 and before goes from 3 to 2. The
        // line above has 2 units, so the caret lands at 2.
        std::size_t before = lineStart - 1;
        if (before > 0 && text.compare(before - 1, 2, u"\r\n") == 0) --before;
        std::size_t previous = before;
        while (previous > 0 && !IsLineBreak(text[previous - 1])) --previous;
        Move(*box, previous + std::min(column, before - previous), key);
      } else {
        if (lineEnd == text.size()) return Move(*box, text.size(), key);
        // Steps over the whole break, two units for a CR LF and one for the others, so the next
        // line does not begin with a stray LF.
        const std::size_t next = lineEnd + (text.compare(lineEnd, 2, u"\r\n") == 0 ? 2 : 1);
        std::size_t nextEnd = next;
        while (nextEnd < text.size() && !IsLineBreak(text[nextEnd])) ++nextEnd;
        Move(*box, next + std::min(column, nextEnd - next), key);
      }
    } else if (name == "enter" && focus_ == FormControl::kTextBox) {
      Insert(u"\n");
    } else if (name == "space") {
      Insert(u" ");
    } else if (name.size() == 1) {
      // With shift a small letter becomes its capital, 32 lower in ASCII: 'a' is 97 and 'A' is 65.
      // Digits lie below 'a' and go in unchanged.
      Insert(Utf16(key.shift && name[0] >= 'a' ? std::string(1, static_cast<char>(name[0] - 32))
                                               : name));
    }
  }

  static void Move(Box& box, std::size_t to, const KeyPress& key) {
    // Shift leaves the anchor where it is, which extends or shrinks the selection. Without shift
    // both ends meet at the new place.
    if (key.shift) {
      box.caret = to;
    } else {
      box.Select(to, 0);
    }
  }

  void PressKey(const std::string& chord, int repeats) {
    std::string name;
    KeyPress key = ParseKey(chord, name);
    if (transform_) {
      kept_.push_back({0, chord});
      return;
    }
    // The first press and then the repeats, so "hold" with 3 sends four presses and "key" with 0
    // sends one. Those after the first are marked as auto-repeat.
    for (int press = 0; press <= repeats; ++press) {
      key.autoRepeat = press > 0;
      // Read again for every press, because the outcome of the one before may have moved the
      // focus.
      key.at = focus_;
      const FormOutcome outcome = model_.KeyPressed(key);
      Apply(outcome);
      // Separate from keyTaken: the model can take the key and still have a line break put in.
      if (outcome.typeLineBreak) Insert(u"\n");
      if (outcome.keyTaken) continue;
      BoxKey(key, name);
    }
  }

  void Menu(const std::string& boxName, const std::string& item) {
    const FormControl control = ControlNamed(boxName);
    ASSERT_TRUE(control == FormControl::kPassphraseBox || control == FormControl::kTextBox);
    // Opening a menu on a box focuses it first. The edit actions below depend on that, since they
    // work on the focused box.
    MoveFocus(control);
    const FormBox box =
        control == FormControl::kPassphraseBox ? FormBox::kPassphraseBox : FormBox::kTextBox;
    // Undo and redo are asked of the model, which answers with an outcome. The box's history moves
    // in Apply, if the outcome says so.
    if (item == "Annulla") {
      Apply(model_.UndoAsked(box));
    } else if (item == "Ripeti") {
      Apply(model_.RedoAsked(box));
    } else if (item == "Taglia" || item == "Copia") {
      // The passphrase box's menu offers neither: it shows '#' for what it holds.
      if (box == FormBox::kTextBox) Edit(item == "Taglia" ? "cut" : "copy");
    } else if (item == "Incolla") {
      Edit("paste");
    } else if (item == "Elimina") {
      Edit("delete");
    } else if (item == "Seleziona tutto") {
      Edit("select-all");
    } else {
      ADD_FAILURE() << "no menu item " << item;
    }
  }

  // The dialog's box: what it takes goes through the passphrase rule, as in the passphrase box.
  void DialogInsert(std::u16string_view piece) {
    SecretU16String taken(piece);
    if (!TakePassphrasePiece(taken)) {
      Apply(model_.SecondEntryRefused());
      return;
    }
    dialogBox_.Insert(taken);
    Apply(model_.SecondEntryEdited());
  }

  void DialogKey(const std::string& chord) {
    std::string name;
    const KeyPress key = ParseKey(chord, name);
    const FormOutcome outcome = model_.SecondEntryKeyPressed(key);
    Apply(outcome);
    // Applying the outcome may have closed the dialog. Going on would write into a box that has
    // already been reset and report an edit of a closed dialog.
    if (outcome.keyTaken || !dialogOpen_) return;
    if (key.ctrl && name == "v") {
      DialogInsert(clipboard_);
    } else if (key.ctrl && name == "a") {
      dialogBox_.Select(0, dialogBox_.text.size());
    } else if (!key.ctrl && !key.alt && (name == "backspace" || name == "delete")) {
      if (dialogBox_.Length() == 0) {
        const std::size_t caret = dialogBox_.caret;
        // One unit next to the caret is selected and removed. At the edge nothing is selected, so
        // the model hears of no edit.
        if (name == "backspace" && caret > 0) dialogBox_.Select(caret - 1, 1);
        if (name == "delete" && caret < dialogBox_.text.size()) dialogBox_.Select(caret, 1);
      }
      if (dialogBox_.Length() != 0) {
        dialogBox_.Insert(u"");
        Apply(model_.SecondEntryEdited());
      }
    } else if (!key.ctrl && !key.alt && (name.size() == 1 || name == "space")) {
      DialogInsert(name == "space" ? u" " : Utf16(name));
    }
  }

  void CloseDialog(bool confirm) {
    ASSERT_TRUE(dialogOpen_) << "no dialog to close";
    // Marked closed before the model answers, so an outcome that asks for the second entry again
    // can open a new dialog without counting as opened twice.
    dialogOpen_ = false;
    // The entry is copied before the box is reset, then handed over together with the passphrase
    // box's text. On a cancel the model receives neither.
    SecretU16String repeated(dialogBox_.text);
    dialogBox_ = Box();
    Apply(confirm ? model_.SecondEntryAnswered(passphrase_.text, repeated)
                  : model_.SecondEntryCancelled());
  }

  void Dialog(const std::string& action, const std::string& what) {
    ASSERT_TRUE(dialogOpen_) << "no dialog opened";
    if (action == "type") {
      for (const char16_t c : Utf16(what)) {
        // A line break in the typed text stands for the Enter key, as the dialog's box holds a
        // single line.
        if (c == u'\n') {
          DialogKey("enter");
        } else {
          const FormOutcome outcome = model_.SecondEntryKeyPressed(
              {KeyPress::Key::kCharacter, 0, false, false, false, false, focus_});
          Apply(outcome);
          if (!outcome.keyTaken) DialogInsert(std::u16string_view(&c, 1));
        }
        // A key may close the dialog part way through the text. The characters left over are
        // dropped and do not go to the window behind.
        if (!dialogOpen_) return;
      }
    } else if (action == "paste") {
      clipboard_ = Utf16(what);
      DialogKey("ctrl+v");
    } else if (action == "key") {
      DialogKey(what);
    } else if (what == "ok" || what == "cancel") {
      CloseDialog(what == "ok");
    } else if (what == "note") {
      ASSERT_TRUE(state_.secondEntryNote) << "no note to click";
      Apply(model_.SecondEntryNoteClicked());
    } else {
      ADD_FAILURE() << "no dialog step " << action << " " << what;
    }
  }

  // The short form of a whole dialog: type the entry, then close it by button or by key. An empty
  // entry types nothing and goes straight to closing.
  void Answer(const std::u16string& typed, const std::string& close) {
    ASSERT_TRUE(dialogOpen_) << "no dialog opened";
    Dialog("type", Utf8(typed));
    if (close == "ok" || close == "cancel") {
      Dialog("click", close);
    } else {
      ASSERT_TRUE(close == "enter" || close == "escape") << close;
      DialogKey(close);
    }
  }

  void Expect(const std::string& field, const std::string& value, const std::string& more) {
    if (field == "text") {
      // Line breaks are folded first, so the table need not know which kind the box holds.
      EXPECT_EQ(Utf8(WithNewlines(text_.text)), value);
    } else if (field == "passphrase") {
      EXPECT_EQ(Utf8(passphrase_.text), value);
    } else if (field == "buttons") {
      // Checks both transform buttons at once, so they must be in the same state. The "button"
      // field checks a single one.
      EXPECT_EQ(state_.buttons.button1Enabled, value == "on");
      EXPECT_EQ(state_.buttons.button2Enabled, value == "on");
    } else if (field == "focus") {
      EXPECT_EQ(NameOf(focus_), value);
      // The model keeps its own record of the focus. It must match the view's, or later keys would
      // be judged for the wrong control.
      EXPECT_EQ(state_.focus, focus_) << "the model's idea of the focus";
    } else if (field == "selection") {
      const Box* box = FocusedBox();
      ASSERT_TRUE(box) << "no box has the focus";
      // The value is the selection's start and the further argument its length, both in table
      // units with a CR LF as one.
      EXPECT_EQ(TableCount(box->text, 0, box->Start()), std::stoul(value));
      EXPECT_EQ(TableCount(box->text, box->Start(), box->Start() + box->Length()),
                std::stoul(more));
    } else if (field == "note" || field == "passphrase-note" || field == "dialog-note") {
      const std::optional<std::u16string>& note = field == "note" ? state_.textNote
                                                  : field == "passphrase-note"
                                                      ? state_.passphraseNote
                                                      : state_.secondEntryNote;
      EXPECT_EQ(note ? Utf8(*note) : "none", value);
    } else if (field == "button") {
      const FormControl button = ControlNamed(value);
      EXPECT_EQ(Enabled(button) ? "on" : "off", more);
    } else if (field == "clipboard") {
      EXPECT_EQ(Utf8(WithNewlines(clipboard_)), value);
    } else if (field == "wrap") {
      // Indexed by the enum's numeric value, so the names must stay in the order of TextWrap's
      // values.
      const char* names[] = {"off", "anywhere", "words"};
      EXPECT_EQ(names[static_cast<int>(wrap_)], value);
    } else if (field == "beep") {
      EXPECT_EQ(beeped_ ? "yes" : "no", value);
      // Reading clears the flag, so the next check sees just the beeps after this one. The
      // announcement is cleared the same way.
      beeped_ = false;
    } else if (field == "announced") {
      EXPECT_EQ(announced_ ? Utf8(*announced_) : "none", value);
      announced_.reset();
    } else if (field == "dialog") {
      EXPECT_EQ(dialogOpen_ ? "open" : "closed", value);
      // Both the view and the model must agree on whether the dialog is open.
      EXPECT_EQ(state_.secondEntryOpen, dialogOpen_) << "the model's idea of the dialog";
    } else if (field == "dialog-text") {
      EXPECT_TRUE(dialogOpen_) << "no dialog open";
      EXPECT_EQ(Utf8(dialogBox_.text), value);
    } else if (field == "long-text") {
      // The value is checked for spelling alone, since this window has nothing to compare it with.
      EXPECT_TRUE(value == "on" || value == "off") << value;  // the page's alone
    } else {
      ADD_FAILURE() << "unknown expectation " << field;
    }
  }

  // A key typed or pressed while a command ran, to go in after it.
  struct Kept {
    char16_t character = 0;
    std::string chord;  // empty: the character
  };

  FormModel model_;
  Box passphrase_;
  Box text_;
  Box dialogBox_;
  bool dialogOpen_ = false;
  FormControl focus_ = FormControl::kPassphraseBox;
  // The state from the latest outcome, replaced whole each time. Buttons and notes are read from
  // here.
  WindowState state_;
  bool beeped_ = false;
  std::optional<std::u16string> announced_;
  TextWrap wrap_ = TextWrap::kWordBoundaries;
  std::deque<MessageBox> messages_;
  // The direction of a command asked for and not yet run. While it is set the window is busy and
  // keys go to kept_.
  std::optional<Direction> transform_;
  std::deque<Kept> kept_;
  std::u16string clipboard_;
  bool failNext_ = false;
};

class WindowScenarios : public testing::TestWithParam<Scenario> {};

TEST_P(WindowScenarios, ReplayThroughTheModel) {
  ModelWindow window;
  // Every scenario gets a fresh window, so no text, clipboard or pending command passes from one
  // to the next. End then runs a command left pending by the last step and fails on an open
  // message or dialog.
  for (const ScenarioStep& step : GetParam().steps) window.Run(step);
  window.End();
}

// One test for each scenario of the table that applies to "model".
INSTANTIATE_TEST_SUITE_P(Table, WindowScenarios,
                         testing::ValuesIn(test::ScenariosFor(
                             test::ReadScenarios(test::DataPath("window-scenarios.txt")), "model")),
                         [](const testing::TestParamInfo<Scenario>& info) {
                           // Named by what follows the last colon of where, so one ending in ":42"
                           // becomes "line42". GoogleTest accepts only letters, digits and
                           // underscores in these names, which rules out using the path itself.
                           return "line" + info.param.where.substr(info.param.where.rfind(':') + 1);
                         });

}  // namespace
}  // namespace velorna
