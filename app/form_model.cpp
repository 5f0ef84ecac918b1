// SPDX-License-Identifier: MIT
#include "app/form_model.h"

#include <utility>

#include "app/passphrase_key.h"
#include "app/transform_lines.h"
#include "app/window_messages.h"

namespace velorna {
namespace {

std::u16string Message(std::u16string_view text) {
  return WithFullStop(std::u16string(text));
}

std::optional<Command> CommandOf(FormControl button) {
  switch (button) {
    case FormControl::kEncodeButton:
      return Command::kEncode;
    case FormControl::kDecodeButton:
      return Command::kDecode;
    case FormControl::kClearButton:
      return Command::kClear;
    case FormControl::kPassphraseBox:
    case FormControl::kTextBox:
      break;
  }
  return std::nullopt;
}

// Ctrl+X, Ctrl+C, Shift+Delete and Ctrl+Insert.
bool IsCutOrCopy(const KeyPress& key) {
  if (key.alt) return false;
  if (key.key == KeyPress::Key::kLetter) {
    return key.ctrl && (key.letter == u'x' || key.letter == u'c');
  }
  if (key.key == KeyPress::Key::kDelete) return key.shift && !key.ctrl;
  return key.key == KeyPress::Key::kInsert && key.ctrl && !key.shift;
}

// A Ctrl chord that a box would give a meaning of its own on some platform only (centred lines,
// line spacing, deleting to the line's end, ...): no box here takes one. The boxes keep select all,
// cut, copy, paste, undo and redo, and Ctrl with the keys that move and delete.
bool IsForeignChord(const KeyPress& key) {
  if (!key.ctrl || key.alt) return false;
  if (key.key == KeyPress::Key::kCharacter) return true;
  if (key.key != KeyPress::Key::kLetter) return false;
  constexpr std::u16string_view kTaken = u"acvxyz";
  return kTaken.find(key.letter) == std::u16string_view::npos;
}

std::optional<FormBox> BoxOf(FormControl control) {
  if (control == FormControl::kPassphraseBox) return FormBox::kPassphraseBox;
  if (control == FormControl::kTextBox) return FormBox::kTextBox;
  return std::nullopt;
}

}  // namespace

TransformResult RunTransform(std::u16string_view text, std::u16string_view passphrase,
                             Direction direction) noexcept {
  TransformResult result;
  try {
    std::optional<std::u16string> lines;
    try {
      lines = TransformLines(text, PassphraseKey(passphrase), direction);
    } catch (const ETextModel& refusal) {
      // The passphrase box refuses what has no byte, so only a line of the text can be refused.
      if (!refusal.Unencodable() || direction != Direction::Encode) throw;
      result.kind = TransformResult::Kind::kUnencodable;
      result.unencodable = *refusal.Unencodable();
      return result;
    }
    if (direction == Direction::Decode) result.malformed = FindMalformedLines(text);
    result.textLength = text.size();
    if (lines && *lines != text) {
      result.textLength = lines->size();
      result.text = std::move(lines);
    }
  } catch (...) {
    result = {};
    result.kind = TransformResult::Kind::kFailed;
  }
  return result;
}

FormOutcome FormModel::Plain() const {
  FormOutcome outcome;
  outcome.state = state_;
  return outcome;
}

void FormModel::ShowNote(std::optional<std::u16string>& note, FormOutcome& outcome,
                         std::u16string text) {
  outcome.announce = text;
  note = std::move(text);
}

FormOutcome FormModel::Stamped(FormOutcome outcome) const {
  outcome.state = state_;
  return outcome;
}

FormOutcome FormModel::Opened() {
  state_ = {};
  FormOutcome outcome = Plain();
  outcome.wrap = TextWrap::kOff;
  outcome.focus = FormControl::kPassphraseBox;
  return outcome;
}

FormOutcome FormModel::FocusMoved(FormControl control) {
  state_.focus = control;
  return Plain();
}

FormOutcome FormModel::PassphraseEdited(std::size_t length) {
  encodeGuard_.PassphraseChanged();
  passphraseLength_ = length;
  state_.buttons = PassphraseRule(length);
  state_.passphraseNote.reset();
  return Plain();
}

FormOutcome FormModel::PassphraseRefused() {
  FormOutcome outcome;
  outcome.beep = true;
  ShowNote(state_.passphraseNote, outcome, PassphraseRefusalText());
  return Stamped(std::move(outcome));
}

FormOutcome FormModel::TextEdited(std::size_t length) {
  textLength_ = length;
  state_.buttons = TextRule(length);
  state_.textNote.reset();
  return Plain();
}

FormOutcome FormModel::Pressed(Command command) {
  if (pending_ || state_.secondEntryOpen) return Plain();
  return RunCommand(command);
}

FormOutcome FormModel::RunCommand(Command command) {
  FormOutcome outcome;
  // Nothing to encode or decode: no question, no message, no change.
  if (command != Command::kClear && textLength_ == 0) return Plain();
  switch (command) {
    case Command::kClear:
      state_.textNote.reset();
      outcome.focus = FormControl::kTextBox;
      if (textLength_ != 0) {
        // One edit, as a command is: Ctrl+Z brings the text back.
        textLength_ = 0;
        state_.buttons = TextRule(0);
        outcome.text.emplace();
      }
      break;
    case Command::kDecode:
      pending_ = Direction::Decode;
      outcome.transform = Direction::Decode;
      break;
    case Command::kEncode:
      switch (encodeGuard_.Next(passphraseLength_)) {
        case EncodeStep::kRefuseEmptyPassphrase:
          outcome.focus = FormControl::kPassphraseBox;
          outcome.message = Message(kEmptyPassphraseText);
          break;
        case EncodeStep::kAskAgain:
          state_.secondEntryOpen = true;
          state_.secondEntryNote.reset();
          outcome.askSecondEntry = true;
          break;
        case EncodeStep::kEncode:
          pending_ = Direction::Encode;
          outcome.transform = Direction::Encode;
          break;
      }
      break;
  }
  if (outcome.focus) state_.focus = *outcome.focus;
  state_.busy = pending_.has_value();
  return Stamped(std::move(outcome));
}

FormOutcome FormModel::SecondEntryAnswered(std::u16string_view passphrase,
                                           std::u16string_view repeated) {
  if (!state_.secondEntryOpen) return Plain();
  state_.secondEntryOpen = false;
  state_.secondEntryNote.reset();
  FormOutcome outcome;
  if (encodeGuard_.Confirm(passphrase, repeated)) {
    pending_ = Direction::Encode;
    state_.busy = true;
    // Back where it was when the dialog opened, whatever the toolkit does on closing it.
    outcome.focus = state_.focus;
    outcome.transform = Direction::Encode;
    return Stamped(std::move(outcome));
  }
  // The passphrase is the likelier typo: all of it selected, to be typed again.
  outcome.focus = FormControl::kPassphraseBox;
  state_.focus = FormControl::kPassphraseBox;
  outcome.selection = Selection{FormBox::kPassphraseBox, 0, passphrase.size()};
  outcome.message = Message(kPassphraseMismatchText);
  return Stamped(std::move(outcome));
}

FormOutcome FormModel::SecondEntryCancelled() {
  if (!state_.secondEntryOpen) return Plain();
  state_.secondEntryOpen = false;
  state_.secondEntryNote.reset();
  FormOutcome outcome = Plain();
  outcome.focus = state_.focus;
  return outcome;
}

FormOutcome FormModel::SecondEntryEdited() {
  state_.secondEntryNote.reset();
  return Plain();
}

FormOutcome FormModel::SecondEntryRefused() {
  if (!state_.secondEntryOpen) return Plain();
  // The dialog's box takes what the passphrase box takes, and refuses alike.
  FormOutcome outcome;
  outcome.beep = true;
  ShowNote(state_.secondEntryNote, outcome, PassphraseRefusalText());
  return Stamped(std::move(outcome));
}

FormOutcome FormModel::SecondEntryNoteClicked() {
  return SecondEntryEdited();
}

FormOutcome FormModel::SecondEntryKeyPressed(const KeyPress& key) {
  FormOutcome outcome = Plain();
  if (!state_.secondEntryOpen) return outcome;
  if (key.autoRepeat && heldPress_ == key.key) {
    outcome.keyTaken = true;
    return outcome;
  }
  if (!key.autoRepeat) heldPress_.reset();
  if (key.key == KeyPress::Key::kEscape && !key.alt && !key.ctrl) {
    outcome.keyTaken = true;
    outcome.closeSecondEntry = FormOutcome::DialogClose::kCancel;
    return outcome;
  }
  if (key.key == KeyPress::Key::kEnter && !key.alt) {
    outcome.keyTaken = true;
    if (key.autoRepeat) return outcome;
    // Its repeats must not reach the form once the dialog has closed.
    heldPress_ = KeyPress::Key::kEnter;
    outcome.closeSecondEntry = FormOutcome::DialogClose::kConfirm;
    return outcome;
  }
  // The box shows '#' as the passphrase box does, and takes the same keys.
  if (IsCutOrCopy(key) || IsForeignChord(key)) outcome.keyTaken = true;
  return outcome;
}

FormOutcome FormModel::NoteClicked(FormBox box) {
  (box == FormBox::kPassphraseBox ? state_.passphraseNote : state_.textNote).reset();
  return Plain();
}

FormOutcome FormModel::UndoAsked(FormBox box) {
  FormOutcome outcome = Plain();
  outcome.history = FormOutcome::History::kUndo;
  outcome.historyBox = box;
  return outcome;
}

FormOutcome FormModel::RedoAsked(FormBox box) {
  FormOutcome outcome = Plain();
  outcome.history = FormOutcome::History::kRedo;
  outcome.historyBox = box;
  return outcome;
}

FormOutcome FormModel::KeyPressed(const KeyPress& key) {
  if (pending_ || state_.secondEntryOpen) return Plain();
  state_.focus = key.at;
  FormOutcome outcome = Plain();
  const bool press = key.key == KeyPress::Key::kEnter || key.key == KeyPress::Key::kSpace;
  if (key.autoRepeat && heldPress_ == key.key) {
    // The key pressed a button and is still down: Svuota may have sent the focus to the text box,
    // which would take the repeats as blank lines or spaces.
    outcome.keyTaken = true;
    return outcome;
  }
  if (!key.autoRepeat) heldPress_.reset();
  const bool letter = key.key == KeyPress::Key::kLetter;
  if (key.alt && !key.ctrl) {
    // Alt+letters are access keys: the boxes never type them. C and D press their button when it
    // is enabled, and the focus stays where it was.
    if (!letter) return outcome;
    if (key.letter == u'c' && state_.buttons.button1Enabled) outcome = RunCommand(Command::kEncode);
    if (key.letter == u'd' && state_.buttons.button2Enabled) outcome = RunCommand(Command::kDecode);
    outcome.keyTaken = true;
    return outcome;
  }
  if (key.alt) return outcome;  // AltGr types
  if (key.key == KeyPress::Key::kTab && !key.ctrl) {
    outcome = MoveFocus(key.at, key.shift);
    outcome.keyTaken = true;
    return outcome;
  }
  if (key.at == FormControl::kPassphraseBox && IsCutOrCopy(key)) {
    // The box shows '#' for what it holds: nothing to copy, and a cut would only delete.
    outcome.keyTaken = true;
    return outcome;
  }
  if (BoxOf(key.at) && IsForeignChord(key)) {
    outcome.keyTaken = true;
    return outcome;
  }
  if (key.ctrl && letter) return HistoryKey(key);
  if (key.at == FormControl::kTextBox && key.key == KeyPress::Key::kEnter && key.shift &&
      !key.ctrl) {
    // Some text boxes give Shift+Enter no meaning; here it breaks the line as Enter does.
    outcome.keyTaken = true;
    outcome.typeLineBreak = true;
    return outcome;
  }
  const std::optional<Command> command = CommandOf(key.at);
  if (press && command) {
    // Once per press: a held key's repeats would run the command over and over. Shift and Ctrl
    // change nothing here; left to the controls, each toolkit would give them a meaning of its own.
    outcome.keyTaken = true;
    if (key.autoRepeat || !Enabled(key.at)) return outcome;
    heldPress_ = key.key;
    outcome = RunCommand(*command);
    outcome.keyTaken = true;
  }
  return outcome;
}

bool FormModel::Enabled(FormControl control) const {
  if (control == FormControl::kEncodeButton) return state_.buttons.button1Enabled;
  if (control == FormControl::kDecodeButton) return state_.buttons.button2Enabled;
  return true;
}

FormOutcome FormModel::MoveFocus(FormControl from, bool backwards) {
  std::size_t at = 0;
  while (at < kTabOrder.size() && kTabOrder[at] != from) ++at;
  if (at == kTabOrder.size()) at = 0;
  do {
    at = (at + (backwards ? kTabOrder.size() - 1 : 1)) % kTabOrder.size();
  } while (!Enabled(kTabOrder[at]));
  state_.focus = kTabOrder[at];
  FormOutcome outcome = Plain();
  outcome.focus = kTabOrder[at];
  // A one-line box reached by Tab is selected whole, to be typed over, as every platform's are;
  // the text box keeps its caret.
  if (kTabOrder[at] == FormControl::kPassphraseBox) {
    outcome.selection = Selection{FormBox::kPassphraseBox, 0, passphraseLength_};
  }
  return outcome;
}

FormOutcome FormModel::HistoryKey(const KeyPress& key) {
  const std::optional<FormBox> box = BoxOf(key.at);
  const bool undo = key.letter == u'z' && !key.shift;
  const bool redo = key.letter == u'y' || (key.letter == u'z' && key.shift);
  if (!box || (!undo && !redo)) return Plain();
  FormOutcome outcome = undo ? UndoAsked(*box) : RedoAsked(*box);
  outcome.keyTaken = true;
  return outcome;
}

FormOutcome FormModel::TransformFinished(TransformResult result) {
  if (!pending_) return Plain();
  const Direction direction = *pending_;
  pending_.reset();
  state_.busy = false;
  state_.textNote.reset();  // a command ends the note of the one before
  FormOutcome outcome;
  switch (result.kind) {
    case TransformResult::Kind::kFailed:
      outcome.message = Message(kUnexpectedFailureText);
      return Stamped(std::move(outcome));
    case TransformResult::Kind::kUnencodable:
      // Selected first, so that the character is in view beside the message.
      outcome.selection =
          Selection{FormBox::kTextBox, result.unencodable.offset, result.unencodable.length};
      outcome.focus = FormControl::kTextBox;
      state_.focus = FormControl::kTextBox;
      outcome.message = Message(LineRefusalText(result.unencodable));
      return Stamped(std::move(outcome));
    case TransformResult::Kind::kDone:
      break;
  }
  outcome.wrap = direction == Direction::Encode ? TextWrap::kAnywhere : TextWrap::kWordBoundaries;
  if (result.text || result.textLength != 0) {
    // Every line written back runs the text rule; a command on an empty box writes nothing and
    // leaves the buttons as they were.
    textLength_ = result.textLength;
    state_.buttons = TextRule(textLength_);
  }
  if (result.text) {
    outcome.text = std::move(result.text);  // megabytes: moved, never copied
    outcome.selection = Selection{FormBox::kTextBox, result.textLength, 0};
  }
  if (result.malformed.count != 0) {
    // Ctrl+Z, which the note offers, works where the focus is: in the text box.
    outcome.focus = FormControl::kTextBox;
    state_.focus = FormControl::kTextBox;
    ShowNote(state_.textNote, outcome, MalformedLinesText(result.malformed));
  }
  return Stamped(std::move(outcome));
}

FormOutcome FormModel::Failed() {
  pending_.reset();
  state_.busy = false;
  state_.secondEntryOpen = false;
  state_.secondEntryNote.reset();
  FormOutcome outcome;
  outcome.message = Message(kUnexpectedFailureText);
  return Stamped(std::move(outcome));
}

FormOutcome FormModel::Settle(FormOutcome outcome, const TransformRunner& run) {
  if (!outcome.transform) return outcome;
  FormOutcome finished;
  try {
    finished = TransformFinished(run(*outcome.transform));
  } catch (...) {
    finished = Failed();
  }
  finished.keyTaken = outcome.keyTaken;
  return finished;
}

}  // namespace velorna
