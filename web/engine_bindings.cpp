// SPDX-License-Identifier: MIT
// The page's one way into app/: every rule the window follows (button rules, the passphrase box's
// edit rule, the key, the commands, the messages) is called here, so that the page's script holds
// widgets and wiring only, as qt/ and win32/ do.
#include <emscripten/bind.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/button_rules.h"
#include "app/cipher_text_check.h"
#include "app/encode_guard.h"
#include "app/passphrase_key.h"
#include "app/passphrase_rule.h"
#include "app/text_model.h"
#include "app/transform_lines.h"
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

val PassphraseButtons(std::size_t length) {
  return States(PassphraseRule(length));
}

val TextButtons(std::size_t length) {
  return States(TextRule(length));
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

// The page is one window, with one guard over its CODIFICA.
EncodeGuard& Guard() {
  static EncodeGuard guard;
  return guard;
}

void PassphraseChanged() {
  Guard().PassphraseChanged();
}

// What CODIFICA does next: "refuse" (with `message`), "ask" (the passphrase again) or "encode".
val EncodeStepFor(std::size_t passphraseLength) {
  val result = val::object();
  switch (Guard().Next(passphraseLength)) {
    case EncodeStep::kRefuseEmptyPassphrase:
      result.set("step", val("refuse"));
      result.set("message", WithFullStop(std::u16string(kEmptyPassphraseText)));
      break;
    case EncodeStep::kAskAgain:
      result.set("step", val("ask"));
      break;
    case EncodeStep::kEncode:
      result.set("step", val("encode"));
      break;
  }
  return result;
}

// The dialog's answer: true when it matches (and CODIFICA goes on), else false.
bool ConfirmPassphrase(const val& passphrase, const val& repeated) {
  return Guard().Confirm(SecretFrom(passphrase), SecretFrom(repeated));
}

val Messages() {
  val result = val::object();
  result.set("programTitle", std::u16string(kProgramTitle));
  result.set("repeatTitle", std::u16string(kRepeatPassphraseTitle));
  result.set("repeatLabel", std::u16string(kRepeatPassphraseLabel));
  result.set("confirm", std::u16string(kConfirmCaption));
  result.set("cancel", std::u16string(kCancelCaption));
  result.set("passphraseMismatch", WithFullStop(std::u16string(kPassphraseMismatchText)));
  return result;
}

// Runs CODIFICA (encode true) or DECODIFICA over the text box's text with the passphrase's code
// units (a Uint16Array). The result holds `text`
// (the new text; absent when the command changes nothing) and, after decoding lines that were not
// well-formed cipher text, `note`; or `refusal` (the message, and the refused character's place
// as `offset` and `length` in code units); or `error` (a failure's message as the window's error
// box shows it).
val RunCommand(const std::u16string& text, const val& passphraseUnits, bool encode) {
  val result = val::object();
  try {
    const std::optional<std::u16string> transformed =
        TransformLines(text, PassphraseKey(SecretFromUnits(passphraseUnits)),
                       encode ? Direction::Encode : Direction::Decode);
    if (transformed && *transformed != text) result.set("text", *transformed);
    if (!encode) {
      const MalformedLines malformed = FindMalformedLines(text);
      if (malformed.count != 0) result.set("note", MalformedLinesText(malformed));
    }
  } catch (const ETextModel& refusal) {
    if (!refusal.Unencodable()) throw;
    const UnencodableCharacter& refused = *refusal.Unencodable();
    result.set("refusal", WithFullStop(LineRefusalText(refused)));
    result.set("offset", refused.offset);
    result.set("length", refused.length);
  } catch (const std::exception& failure) {
    result.set("error", WithFullStop(val(failure.what()).as<std::u16string>()));
  }
  return result;
}

}  // namespace
}  // namespace velorna

EMSCRIPTEN_BINDINGS(velorna_page) {
  emscripten::function("passphraseButtons", &velorna::PassphraseButtons);
  emscripten::function("textButtons", &velorna::TextButtons);
  emscripten::function("passphrasePiece", &velorna::TakePiece);
  emscripten::function("passphraseEdit", &velorna::EditPassphrase);
  emscripten::function("passphraseChanged", &velorna::PassphraseChanged);
  emscripten::function("encodeStep", &velorna::EncodeStepFor);
  emscripten::function("confirmPassphrase", &velorna::ConfirmPassphrase);
  emscripten::function("messages", &velorna::Messages);
  emscripten::function("runCommand", &velorna::RunCommand);
}
