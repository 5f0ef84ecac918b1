// SPDX-License-Identifier: MIT
#include "app/form_model.h"

#include <utility>

#include "app/passphrase_key.h"
#include "app/transform_lines.h"
#include "app/window_messages.h"

namespace velorna {
namespace {

NoteChange Hide() {
  return {NoteChange::Kind::kHide, {}};
}

NoteChange Show(std::u16string text) {
  return {NoteChange::Kind::kShow, std::move(text)};
}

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
  outcome.buttons = buttons_;
  return outcome;
}

FormOutcome FormModel::Opened() {
  FormOutcome outcome = Plain();
  outcome.wrap = TextWrap::kOff;
  outcome.focus = FormControl::kPassphraseBox;
  return outcome;
}

FormOutcome FormModel::PassphraseEdited(std::size_t length) {
  encodeGuard_.PassphraseChanged();
  passphraseLength_ = length;
  buttons_ = PassphraseRule(length);
  FormOutcome outcome = Plain();
  outcome.passphraseNote = Hide();
  return outcome;
}

FormOutcome FormModel::PassphraseRefused() {
  FormOutcome outcome = Plain();
  outcome.beep = true;
  outcome.passphraseNote = Show(PassphraseRefusalText());
  return outcome;
}

FormOutcome FormModel::TextEdited(std::size_t length) {
  textLength_ = length;
  buttons_ = TextRule(length);
  FormOutcome outcome = Plain();
  outcome.textNote = Hide();
  return outcome;
}

FormOutcome FormModel::Pressed(Command command) {
  if (pending_ || askingSecondEntry_) return Plain();
  return RunCommand(command);
}

FormOutcome FormModel::RunCommand(Command command) {
  FormOutcome outcome = Plain();
  // Nothing to encode or decode: no question, no message, no change.
  if (command != Command::kClear && textLength_ == 0) return outcome;
  switch (command) {
    case Command::kClear:
      outcome.textNote = Hide();
      outcome.focus = FormControl::kTextBox;
      if (textLength_ != 0) {
        // One edit, as a command is: Ctrl+Z brings the text back.
        textLength_ = 0;
        buttons_ = TextRule(0);
        outcome.buttons = buttons_;
        outcome.text.emplace();
      }
      return outcome;
    case Command::kDecode:
      pending_ = Direction::Decode;
      outcome.transform = Direction::Decode;
      return outcome;
    case Command::kEncode:
      break;
  }
  switch (encodeGuard_.Next(passphraseLength_)) {
    case EncodeStep::kRefuseEmptyPassphrase:
      outcome.focus = FormControl::kPassphraseBox;
      outcome.message = Message(kEmptyPassphraseText);
      break;
    case EncodeStep::kAskAgain:
      askingSecondEntry_ = true;
      outcome.askSecondEntry = true;
      break;
    case EncodeStep::kEncode:
      pending_ = Direction::Encode;
      outcome.transform = Direction::Encode;
      break;
  }
  return outcome;
}

FormOutcome FormModel::SecondEntryAnswered(std::u16string_view passphrase,
                                           std::u16string_view repeated) {
  if (!askingSecondEntry_) return Plain();
  askingSecondEntry_ = false;
  if (encodeGuard_.Confirm(passphrase, repeated)) {
    pending_ = Direction::Encode;
    FormOutcome outcome = Plain();
    outcome.transform = Direction::Encode;
    return outcome;
  }
  // The passphrase is the likelier typo: all of it selected, to be typed again.
  FormOutcome outcome = Plain();
  outcome.focus = FormControl::kPassphraseBox;
  outcome.selection = Selection{FormBox::kPassphraseBox, 0, passphrase.size()};
  outcome.message = Message(kPassphraseMismatchText);
  return outcome;
}

FormOutcome FormModel::SecondEntryCancelled() {
  askingSecondEntry_ = false;
  return Plain();
}

FormOutcome FormModel::SecondEntryEdited() {
  FormOutcome outcome = Plain();
  if (askingSecondEntry_) outcome.secondEntryNote = Hide();
  return outcome;
}

FormOutcome FormModel::SecondEntryRefused() {
  FormOutcome outcome = Plain();
  if (!askingSecondEntry_) return outcome;
  // The dialog's box takes what the passphrase box takes, and refuses alike.
  outcome.beep = true;
  outcome.secondEntryNote = Show(PassphraseRefusalText());
  return outcome;
}

FormOutcome FormModel::SecondEntryNoteClicked() {
  return SecondEntryEdited();
}

FormOutcome FormModel::NoteClicked(FormBox box) {
  FormOutcome outcome = Plain();
  (box == FormBox::kPassphraseBox ? outcome.passphraseNote : outcome.textNote) = Hide();
  return outcome;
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
  if (pending_ || askingSecondEntry_) return Plain();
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
    if (key.letter == u'c' && buttons_.button1Enabled) outcome = RunCommand(Command::kEncode);
    if (key.letter == u'd' && buttons_.button2Enabled) outcome = RunCommand(Command::kDecode);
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
  if (control == FormControl::kEncodeButton) return buttons_.button1Enabled;
  if (control == FormControl::kDecodeButton) return buttons_.button2Enabled;
  return true;
}

FormOutcome FormModel::MoveFocus(FormControl from, bool backwards) const {
  std::size_t at = 0;
  while (at < kTabOrder.size() && kTabOrder[at] != from) ++at;
  if (at == kTabOrder.size()) at = 0;
  do {
    at = (at + (backwards ? kTabOrder.size() - 1 : 1)) % kTabOrder.size();
  } while (!Enabled(kTabOrder[at]));
  FormOutcome outcome = Plain();
  outcome.focus = kTabOrder[at];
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
  FormOutcome outcome = Plain();
  outcome.textNote = Hide();  // a command ends the note of the one before
  switch (result.kind) {
    case TransformResult::Kind::kFailed:
      outcome.message = Message(kUnexpectedFailureText);
      return outcome;
    case TransformResult::Kind::kUnencodable:
      // Selected first, so that the character is in view beside the message.
      outcome.selection =
          Selection{FormBox::kTextBox, result.unencodable.offset, result.unencodable.length};
      outcome.focus = FormControl::kTextBox;
      outcome.message = Message(LineRefusalText(result.unencodable));
      return outcome;
    case TransformResult::Kind::kDone:
      break;
  }
  outcome.wrap = direction == Direction::Encode ? TextWrap::kAnywhere : TextWrap::kWordBoundaries;
  if (result.text || result.textLength != 0) {
    // Every line written back runs the text rule; a command on an empty box writes nothing and
    // leaves the buttons as they were.
    textLength_ = result.textLength;
    buttons_ = TextRule(textLength_);
    outcome.buttons = buttons_;
  }
  if (result.text) {
    outcome.text = std::move(result.text);  // megabytes: moved, never copied
    outcome.selection = Selection{FormBox::kTextBox, result.textLength, 0};
  }
  if (result.malformed.count != 0) {
    // Ctrl+Z, which the note offers, works where the focus is: in the text box.
    outcome.focus = FormControl::kTextBox;
    outcome.textNote = Show(MalformedLinesText(result.malformed));
  }
  return outcome;
}

FormOutcome FormModel::Failed() {
  pending_.reset();
  askingSecondEntry_ = false;
  FormOutcome outcome = Plain();
  outcome.message = Message(kUnexpectedFailureText);
  return outcome;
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
