// SPDX-License-Identifier: MIT
// The page's one way into app/: the form model, which decides all that the window decides, the
// commands' transform for the worker, the passphrase box's edit rule and the captions, so that the
// page's script holds widgets, events turned into actions and outcomes applied, as qt/ and win32/
// do.
#include <emscripten/bind.h>

#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "app/form_model.h"
#include "app/passphrase_rule.h"
#include "app/window_messages.h"
#include "crypto/secret_memory.h"

namespace velorna {
namespace {

using emscripten::val;

// A JavaScript string read one code unit at a time into wiping memory: the usual string
// conversion passes through a buffer that is freed without being wiped, and a passphrase must
// leave no copy in the module's memory.
SecretU16String SecretFrom(const val& text) {
  const auto length = text["length"].as<std::size_t>();
  SecretU16String secret;
  secret.reserve(length);
  for (std::size_t index = 0; index < length; ++index) {
    secret.push_back(static_cast<char16_t>(text.call<unsigned>("charCodeAt", index)));
  }
  return secret;
}

// A passphrase that the page hands over as its UTF-16 code units (a Uint16Array), copied by the
// array itself straight into wiping memory: no string of it is built on either side.
SecretU16String SecretFromUnits(const val& units) {
  SecretU16String secret(units["length"].as<std::size_t>(), u'\0');
  // Nothing allocates between making the view and filling it, so the module's memory cannot
  // grow and move under it.
  const val target(emscripten::typed_memory_view(secret.size(),
                                                 reinterpret_cast<std::uint16_t*>(secret.data())));
  target.call<void>("set", units);
  return secret;
}

// The way back, for the same reason: a string made in JavaScript from the code units.
val JsStringFrom(std::u16string_view secret) {
  const val fromCharCode = val::global("String")["fromCharCode"];
  val result = val("");
  for (const char16_t unit : secret) {
    result = result.call<val>("concat", fromCharCode(static_cast<unsigned>(unit)));
  }
  return result;
}

val States(ButtonStates states) {
  val result = val::object();
  result.set("encode", states.button1Enabled);
  result.set("decode", states.button2Enabled);
  return result;
}

val Refused() {
  val result = val::object();
  result.set("refused", true);
  result.set("note", PassphraseRefusalText());
  return result;
}

// A paste or a drop into a passphrase box: `text` is what the box inserts, or `refused` with the
// note to show.
val TakePiece(const val& piece) {
  SecretU16String taken = SecretFrom(piece);
  if (!TakePassphrasePiece(taken)) return Refused();
  val result = val::object();
  result.set("refused", false);
  result.set("text", JsStringFrom(taken));
  return result;
}

// Any other edit of a passphrase box, told by its text before and after: `text` and `cursor` are
// what the box is to hold, or `refused` when it is to keep `before`.
val EditPassphrase(const val& before, const val& after) {
  const SecretU16String old = SecretFrom(before);
  SecretU16String text = SecretFrom(after);
  const PassphraseEdit edit = ApplyPassphraseRule(std::span<char16_t>(text.data(), text.size()),
                                                  PassphraseEditEnd(old, text));
  if (edit.refused) return Refused();
  val result = val::object();
  result.set("refused", false);
  result.set("text", JsStringFrom(std::u16string_view(text).substr(0, edit.length)));
  result.set("cursor", edit.cursor);
  return result;
}

// The form model's names in the page's script: controls and boxes by the names page.html's ids
// and the page's modules use.
constexpr std::array<std::pair<FormControl, const char*>, 5> kControlNames = {{
    {FormControl::kPassphraseBox, "passphrase"},
    {FormControl::kTextBox, "text"},
    {FormControl::kEncodeButton, "encode"},
    {FormControl::kDecodeButton, "decode"},
    {FormControl::kClearButton, "clear"},
}};

const char* NameOf(FormControl control) {
  for (const auto& [value, name] : kControlNames) {
    if (value == control) return name;
  }
  return "";
}

FormControl ControlNamed(const std::string& name) {
  for (const auto& [value, known] : kControlNames) {
    if (name == known) return value;
  }
  throw std::invalid_argument("no control named " + name);
}

const char* NameOf(FormBox box) {
  return box == FormBox::kPassphraseBox ? "passphrase" : "text";
}

FormBox BoxNamed(const std::string& name) {
  return ControlNamed(name) == FormControl::kPassphraseBox ? FormBox::kPassphraseBox
                                                           : FormBox::kTextBox;
}

KeyPress::Key KeyNamed(const std::string& name) {
  constexpr std::array<std::pair<KeyPress::Key, const char*>, 9> kKeyNames = {{
      {KeyPress::Key::kLetter, "letter"},
      {KeyPress::Key::kCharacter, "character"},
      {KeyPress::Key::kEnter, "enter"},
      {KeyPress::Key::kSpace, "space"},
      {KeyPress::Key::kTab, "tab"},
      {KeyPress::Key::kDelete, "delete"},
      {KeyPress::Key::kInsert, "insert"},
      {KeyPress::Key::kBackspace, "backspace"},
      {KeyPress::Key::kEscape, "escape"},
  }};
  for (const auto& [value, known] : kKeyNames) {
    if (name == known) return value;
  }
  return KeyPress::Key::kOther;
}

// key: {key: 'letter' | 'character' | 'enter' | 'space' | 'tab' | 'delete' | 'insert' |
// 'backspace' | 'escape' | 'other', letter, alt, ctrl, shift, repeat, at}.
KeyPress KeyPressFrom(const val& key) {
  KeyPress press;
  press.key = KeyNamed(key["key"].as<std::string>());
  if (press.key == KeyPress::Key::kLetter) {
    press.letter = static_cast<char16_t>(key["letter"].as<std::string>().at(0));
  }
  press.alt = key["alt"].as<bool>();
  press.ctrl = key["ctrl"].as<bool>();
  press.shift = key["shift"].as<bool>();
  press.autoRepeat = key["repeat"].as<bool>();
  press.at = ControlNamed(key["at"].as<std::string>());
  return press;
}

Direction DirectionNamed(const std::string& name) {
  return name == "encode" ? Direction::Encode : Direction::Decode;
}

// A note's text, or null when the note is hidden.
val Note(const std::optional<std::u16string>& note) {
  return note ? val(*note) : val::null();
}

val State(const WindowState& state) {
  val result = val::object();
  result.set("buttons", States(state.buttons));
  result.set("passphraseNote", Note(state.passphraseNote));
  result.set("textNote", Note(state.textNote));
  result.set("secondEntryOpen", state.secondEntryOpen);
  result.set("secondEntryNote", Note(state.secondEntryNote));
  result.set("busy", state.busy);
  result.set("focus", val(NameOf(state.focus)));
  return result;
}

// An outcome as a plain object, each member present only when the outcome holds it.
val Outcome(const FormOutcome& outcome) {
  val result = val::object();
  result.set("state", State(outcome.state));
  result.set("keyTaken", outcome.keyTaken);
  if (outcome.text) result.set("text", *outcome.text);
  if (outcome.wrap) {
    constexpr std::array<const char*, 3> kWraps = {"off", "anywhere", "words"};
    result.set("wrap", val(kWraps.at(static_cast<std::size_t>(*outcome.wrap))));
  }
  if (outcome.history != FormOutcome::History::kNone) {
    result.set("history", val(outcome.history == FormOutcome::History::kUndo ? "undo" : "redo"));
    result.set("historyBox", val(NameOf(outcome.historyBox)));
  }
  if (outcome.selection) {
    val selection = val::object();
    selection.set("box", val(NameOf(outcome.selection->box)));
    selection.set("start", outcome.selection->start);
    selection.set("length", outcome.selection->length);
    result.set("selection", selection);
  }
  if (outcome.focus) result.set("focus", val(NameOf(*outcome.focus)));
  result.set("beep", outcome.beep);
  if (outcome.announce) result.set("announce", *outcome.announce);
  if (outcome.message) result.set("message", *outcome.message);
  result.set("askSecondEntry", outcome.askSecondEntry);
  if (outcome.closeSecondEntry != FormOutcome::DialogClose::kNone) {
    result.set(
        "closeSecondEntry",
        val(outcome.closeSecondEntry == FormOutcome::DialogClose::kConfirm ? "confirm" : "cancel"));
  }
  result.set("typeLineBreak", outcome.typeLineBreak);
  if (outcome.transform) {
    result.set("transform", val(*outcome.transform == Direction::Encode ? "encode" : "decode"));
  }
  return result;
}

// A command's transform, in the commands' worker: the text, and the passphrase's code units (a
// Uint16Array). The result is a plain object that FormModel's transformFinished takes back.
val RunTransformFor(const std::u16string& text, const val& passphraseUnits,
                    const std::string& direction) {
  const SecretU16String passphrase = SecretFromUnits(passphraseUnits);
  const TransformResult done = RunTransform(text, passphrase, DirectionNamed(direction));
  val result = val::object();
  constexpr std::array<const char*, 3> kKinds = {"done", "unencodable", "failed"};
  result.set("kind", val(kKinds.at(static_cast<std::size_t>(done.kind))));
  if (done.text) result.set("text", *done.text);
  result.set("textLength", done.textLength);
  result.set("malformedCount", done.malformed.count);
  result.set("malformedFirst", val::array(done.malformed.first));
  result.set("lineNumber", done.unencodable.lineNumber);
  result.set("character", static_cast<std::uint32_t>(done.unencodable.character));
  result.set("offset", done.unencodable.offset);
  result.set("length", done.unencodable.length);
  return result;
}

TransformResult TransformResultFrom(const val& result) {
  TransformResult done;
  const auto kind = result["kind"].as<std::string>();
  done.kind = kind == "done"          ? TransformResult::Kind::kDone
              : kind == "unencodable" ? TransformResult::Kind::kUnencodable
                                      : TransformResult::Kind::kFailed;
  if (done.kind == TransformResult::Kind::kFailed) return done;  // a failed worker tells no more
  if (result["text"].isString()) done.text = result["text"].as<std::u16string>();
  done.textLength = result["textLength"].as<std::size_t>();
  done.malformed.count = result["malformedCount"].as<std::size_t>();
  done.malformed.first = emscripten::vecFromJSArray<std::size_t>(result["malformedFirst"]);
  done.unencodable.lineNumber = result["lineNumber"].as<std::size_t>();
  done.unencodable.character = static_cast<char32_t>(result["character"].as<std::uint32_t>());
  done.unencodable.offset = result["offset"].as<std::size_t>();
  done.unencodable.length = result["length"].as<std::size_t>();
  return done;
}

// The form model for the page's script: actions by plain values in, outcomes as plain objects out.
// A worker that failed, or an action that threw, gives the model's one message for an unexpected
// failure.
class PageForm {
 public:
  val Opened() {
    return Guarded([&] { return model_.Opened(); });
  }
  val PassphraseEdited(std::size_t length) {
    return Guarded([&] { return model_.PassphraseEdited(length); });
  }
  val PassphraseRefused() {
    return Guarded([&] { return model_.PassphraseRefused(); });
  }
  val TextEdited(std::size_t length) {
    return Guarded([&] { return model_.TextEdited(length); });
  }
  val Pressed(const std::string& button) {
    return Guarded([&] {
      const FormControl control = ControlNamed(button);
      return model_.Pressed(control == FormControl::kEncodeButton   ? Command::kEncode
                            : control == FormControl::kDecodeButton ? Command::kDecode
                                                                    : Command::kClear);
    });
  }
  // Both boxes' texts are read into wiping memory, as every passphrase is.
  val SecondEntryAnswered(const val& passphrase, const val& repeated) {
    return Guarded(
        [&] { return model_.SecondEntryAnswered(SecretFrom(passphrase), SecretFrom(repeated)); });
  }
  val SecondEntryCancelled() {
    return Guarded([&] { return model_.SecondEntryCancelled(); });
  }
  val SecondEntryEdited() {
    return Guarded([&] { return model_.SecondEntryEdited(); });
  }
  val SecondEntryRefused() {
    return Guarded([&] { return model_.SecondEntryRefused(); });
  }
  val SecondEntryNoteClicked() {
    return Guarded([&] { return model_.SecondEntryNoteClicked(); });
  }
  val NoteClicked(const std::string& box) {
    return Guarded([&] { return model_.NoteClicked(BoxNamed(box)); });
  }
  val KeyPressed(const val& key) {
    return Guarded([&] { return model_.KeyPressed(KeyPressFrom(key)); });
  }
  val SecondEntryKeyPressed(const val& key) {
    return Guarded([&] { return model_.SecondEntryKeyPressed(KeyPressFrom(key)); });
  }
  val FocusMoved(const std::string& control) {
    return Guarded([&] { return model_.FocusMoved(ControlNamed(control)); });
  }
  val UndoAsked(const std::string& box) {
    return Guarded([&] { return model_.UndoAsked(BoxNamed(box)); });
  }
  val RedoAsked(const std::string& box) {
    return Guarded([&] { return model_.RedoAsked(BoxNamed(box)); });
  }
  val TransformFinished(const val& result) {
    return Guarded([&] { return model_.TransformFinished(TransformResultFrom(result)); });
  }
  val Failed() { return Outcome(model_.Failed()); }

 private:
  template <typename Action>
  val Guarded(const Action& action) {
    try {
      return Outcome(action());
    } catch (const std::exception&) {
      return Outcome(model_.Failed());
    }
  }

  FormModel model_;
};

val Messages() {
  val result = val::object();
  result.set("programTitle", std::u16string(kProgramTitle));
  result.set("repeatTitle", std::u16string(kRepeatPassphraseTitle));
  result.set("repeatLabel", std::u16string(kRepeatPassphraseLabel));
  result.set("confirm", std::u16string(kConfirmCaption));
  result.set("cancel", std::u16string(kCancelCaption));
  result.set("passphraseLabel", std::u16string(kPassphraseLabel));
  result.set("textBoxName", std::u16string(kTextBoxName));
  result.set("encodeCaption", std::u16string(kEncodeCaption));
  result.set("decodeCaption", std::u16string(kDecodeCaption));
  result.set("clearCaption", std::u16string(kClearCaption));
  result.set("clearName", std::u16string(kClearName));
  return result;
}

}  // namespace
}  // namespace velorna

EMSCRIPTEN_BINDINGS(velorna_page) {
  emscripten::function("passphrasePiece", &velorna::TakePiece);
  emscripten::function("passphraseEdit", &velorna::EditPassphrase);
  emscripten::function("messages", &velorna::Messages);
  emscripten::function("runTransform", &velorna::RunTransformFor);
  emscripten::class_<velorna::PageForm>("FormModel")
      .constructor<>()
      .function("opened", &velorna::PageForm::Opened)
      .function("passphraseEdited", &velorna::PageForm::PassphraseEdited)
      .function("passphraseRefused", &velorna::PageForm::PassphraseRefused)
      .function("textEdited", &velorna::PageForm::TextEdited)
      .function("pressed", &velorna::PageForm::Pressed)
      .function("secondEntryAnswered", &velorna::PageForm::SecondEntryAnswered)
      .function("secondEntryCancelled", &velorna::PageForm::SecondEntryCancelled)
      .function("secondEntryEdited", &velorna::PageForm::SecondEntryEdited)
      .function("secondEntryRefused", &velorna::PageForm::SecondEntryRefused)
      .function("secondEntryNoteClicked", &velorna::PageForm::SecondEntryNoteClicked)
      .function("noteClicked", &velorna::PageForm::NoteClicked)
      .function("keyPressed", &velorna::PageForm::KeyPressed)
      .function("secondEntryKeyPressed", &velorna::PageForm::SecondEntryKeyPressed)
      .function("focusMoved", &velorna::PageForm::FocusMoved)
      .function("undoAsked", &velorna::PageForm::UndoAsked)
      .function("redoAsked", &velorna::PageForm::RedoAsked)
      .function("transformFinished", &velorna::PageForm::TransformFinished)
      .function("failed", &velorna::PageForm::Failed);
}
