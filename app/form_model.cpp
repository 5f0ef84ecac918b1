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
  const bool letter = key.key == KeyPress::Key::kLetter;
  FormOutcome outcome = Plain();
  if (key.alt && !key.ctrl) {
    // Alt+letters are access keys: the boxes never type them. C and D press their button when it
    // is enabled, and the focus stays where it was.
    if (!letter) return outcome;
    outcome.keyTaken = true;
    if (key.letter == u'c' && buttons_.button1Enabled) outcome = RunCommand(Command::kEncode);
    if (key.letter == u'd' && buttons_.button2Enabled) outcome = RunCommand(Command::kDecode);
    outcome.keyTaken = true;
    return outcome;
  }
  if (key.ctrl && !key.alt && letter) return HistoryKey(key);
  const bool press = key.key == KeyPress::Key::kEnter || key.key == KeyPress::Key::kSpace;
  const std::optional<Command> command = CommandOf(key.at);
  if (press && command && !key.alt) {
    // Once per press: a held key's repeats would run the command over and over. Shift and Ctrl
    // change nothing here; left to the controls, each toolkit would give them a meaning of its own.
    outcome.keyTaken = true;
    const bool enabled =
        *command == Command::kClear ||
        (*command == Command::kEncode ? buttons_.button1Enabled : buttons_.button2Enabled);
    if (key.autoRepeat || !enabled) return outcome;
    outcome = RunCommand(*command);
    outcome.keyTaken = true;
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
