// SPDX-License-Identifier: MIT
// The window's behaviour, decided once for every front end. A view creates its widgets, turns each
// of their events into one call here and applies the FormOutcome it gets back; it keeps no flag,
// flow or rule of its own. The text itself stays in the view's text control, which owns typing and
// its undo: the model is told lengths, and sees the text only in the transform of a command.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/button_rules.h"
#include "app/cipher_text_check.h"
#include "app/encode_guard.h"
#include "app/line_codec.h"
#include "app/text_model.h"

namespace velorna {

// The controls that take the focus.
enum class FormControl : std::uint8_t {
  kPassphraseBox,
  kTextBox,
  kEncodeButton,  // CODIFICA
  kDecodeButton,  // DECODIFICA
  kClearButton,   // ^ Svuota ^
};

// The order Tab and Shift+Tab follow, round the form: the model moves the focus by it, skipping a
// disabled button.
inline constexpr std::array<FormControl, 5> kTabOrder = {
    FormControl::kPassphraseBox, FormControl::kTextBox, FormControl::kEncodeButton,
    FormControl::kDecodeButton, FormControl::kClearButton};

// The two boxes, each of which may carry one note.
enum class FormBox : std::uint8_t { kPassphraseBox, kTextBox };

enum class Command : std::uint8_t { kEncode, kDecode, kClear };

// A key press as the view received it, before its control takes it.
struct KeyPress {
  enum class Key : std::uint8_t {
    kLetter,
    kCharacter,  // any other key that types a character: a digit, a sign
    kEnter,
    kSpace,
    kTab,
    kDelete,
    kInsert,
    kBackspace,
    kEscape,
    kOther  // arrows, Home, End, function keys, ...: the control's own
  };
  Key key = Key::kOther;
  char16_t letter = 0;  // for kLetter: 'a'..'z', the key's letter whatever Shift or Caps Lock say
  bool alt = false;     // Alt together with Ctrl is AltGr on some layouts: a key of its own
  bool ctrl = false;
  bool shift = false;
  bool autoRepeat = false;                       // a repeat of a key held down
  FormControl at = FormControl::kPassphraseBox;  // the control that has the focus
};

// The text box's wrapping: none when the window opens, then as the last command left it.
enum class TextWrap : std::uint8_t {
  kOff,
  kAnywhere,       // after CODIFICA: cipher lines are one long word, broken at the edge
  kWordBoundaries  // after DECODIFICA: plain text breaks between words
};

// The window as the model knows it after every action; a view draws all of it each time (the
// texts stay in the view's controls). A note lies under its box: the passphrase box's under the
// box, the text box's over the box's lower edge, covering no button, the dialog's under its box.
struct WindowState {
  ButtonStates buttons{false, false};  // CODIFICA and DECODIFICA
  std::optional<std::u16string> passphraseNote;
  std::optional<std::u16string> textNote;
  bool secondEntryOpen = false;  // the "Ripeti la password" dialog
  std::optional<std::u16string> secondEntryNote;
  bool busy = false;  // a command's transform runs
  // Where the focus is, as the view last reported it or the model moved it.
  FormControl focus = FormControl::kPassphraseBox;
  bool operator==(const WindowState&) const = default;
};

// A selection in a box, in UTF-16 code units; a length of 0 is the caret alone.
struct Selection {
  FormBox box = FormBox::kTextBox;
  std::size_t start = 0;
  std::size_t length = 0;
  bool operator==(const Selection&) const = default;
};

// What the view does after an action, in this order: the text, with the wrap changed while it is
// being replaced; the state drawn (buttons, notes); the undo or redo; the selection and the focus;
// the beep and the screen reader's announcement; then the dialog closed, a message box or the
// second-entry dialog opened, or the transform.
struct FormOutcome {
  WindowState state;
  // For a key press: true when the control must not take the key (the model acted on it, or it
  // types nothing); false when the control handles it as it always does.
  bool keyTaken = false;
  // The text box's whole new text, put in as one undoable edit that drops the earlier undo history
  // (so Ctrl+Z goes back no further than this edit). A view does not report this change back as
  // TextEdited; where its control does so anyway, the repeat is harmless.
  std::optional<std::u16string> text;
  std::optional<TextWrap> wrap;  // none: unchanged
  // Undo or redo in a box's own history (typing, and the last command in the text box).
  enum class History : std::uint8_t { kNone, kUndo, kRedo };
  History history = History::kNone;
  FormBox historyBox = FormBox::kTextBox;
  std::optional<Selection> selection;
  std::optional<FormControl> focus;  // move the focus there (none: it stays where it is)
  bool beep = false;
  // Told to a screen reader: a note that has just appeared, each time, the same text twice too.
  std::optional<std::u16string> announce;
  // A modal message box with an error icon and one OK button, titled kProgramTitle; the text is
  // final (full stop included).
  std::optional<std::u16string> message;
  // Open the "Ripeti la password" dialog: answer with SecondEntryAnswered or SecondEntryCancelled.
  bool askSecondEntry = false;
  // A key in the dialog's box closes it as its OK or Annulla would: the view answers so.
  enum class DialogClose : std::uint8_t { kNone, kConfirm, kCancel };
  DialogClose closeSecondEntry = DialogClose::kNone;
  // For a key press at the text box: the key is taken, and the box types its own line break there,
  // as typing (one more step of its undo).
  bool typeLineBreak = false;
  // Run RunTransform on the text box's text and the passphrase box's text in this direction, then
  // report its result with TransformFinished. Until then the view sends no other action: it keeps
  // what the user does meanwhile and sends it after, in order.
  std::optional<Direction> transform;
};

// What a command's transform gave.
struct TransformResult {
  enum class Kind : std::uint8_t { kDone, kUnencodable, kFailed };
  Kind kind = Kind::kDone;
  // kDone: the new text, or none when the text does not change (no lines, or every line came back
  // as it was).
  std::optional<std::u16string> text;
  std::size_t textLength = 0;        // kDone: the text's length after the command
  MalformedLines malformed;          // kDone, decoding: lines that were not well-formed cipher text
  UnencodableCharacter unencodable;  // kUnencodable: the refused character and where it is
};

// The transform of a command, for the view or for a worker: every line of text under the
// passphrase as the box holds it. Never throws: any failure is kFailed.
TransformResult RunTransform(std::u16string_view text, std::u16string_view passphrase,
                             Direction direction) noexcept;

class FormModel {
 public:
  // The window has just opened: both boxes empty.
  FormOutcome Opened();

  // Every change of the passphrase box that it took, typed, pasted or undone: its new length.
  FormOutcome PassphraseEdited(std::size_t length);
  // An edit the passphrase box's rule refused (see ApplyPassphraseRule).
  FormOutcome PassphraseRefused();
  // Every change of the text box made by the user (typing, pasting, cutting, undo, redo): its new
  // length, in UTF-16 code units with every line break counted as the control holds it.
  FormOutcome TextEdited(std::size_t length);

  // A button clicked, or pressed by a key the view handles itself.
  FormOutcome Pressed(Command command);
  // The second entry: the passphrase box's text and the dialog's box's text, both as the
  // passphrase rule left them. Only read, never kept.
  FormOutcome SecondEntryAnswered(std::u16string_view passphrase, std::u16string_view repeated);
  FormOutcome SecondEntryCancelled();
  // The dialog's box: every change it took, an edit its rule refused, a click on its note.
  FormOutcome SecondEntryEdited();
  FormOutcome SecondEntryRefused();
  FormOutcome SecondEntryNoteClicked();
  // A key press in the dialog's box, before the box takes it (keyTaken as for KeyPressed; `at` is
  // not read).
  FormOutcome SecondEntryKeyPressed(const KeyPress& key);
  // The focus came to a control by the user or the platform (a click, the window activated).
  FormOutcome FocusMoved(FormControl control);
  FormOutcome NoteClicked(FormBox box);
  // Undo and redo asked for otherwise than by a key (a context menu).
  FormOutcome UndoAsked(FormBox box);
  FormOutcome RedoAsked(FormBox box);
  FormOutcome KeyPressed(const KeyPress& key);

  FormOutcome TransformFinished(TransformResult result);
  // Anything the view could not do threw: the one message for an unexpected failure.
  FormOutcome Failed();

  // For a view whose transform runs where it is asked: when outcome asks for a transform, runs it
  // at once and returns what TransformFinished makes of its result.
  using TransformRunner = std::function<TransformResult(Direction)>;
  FormOutcome Settle(FormOutcome outcome, const TransformRunner& run);

  const WindowState& State() const { return state_; }

 private:
  FormOutcome Plain() const;
  FormOutcome Stamped(FormOutcome outcome) const;
  FormOutcome RunCommand(Command command);
  FormOutcome HistoryKey(const KeyPress& key);
  FormOutcome MoveFocus(FormControl from, bool backwards);
  bool Enabled(FormControl control) const;

  void ShowNote(std::optional<std::u16string>& note, FormOutcome& outcome, std::u16string text);

  WindowState state_;
  std::size_t passphraseLength_ = 0;
  std::size_t textLength_ = 0;
  EncodeGuard encodeGuard_;
  std::optional<Direction> pending_;  // a transform asked for and not yet finished
  // The key (Enter or Space) whose press pressed a button: its repeats, wherever the focus went
  // meanwhile, type nothing until it is pressed anew.
  std::optional<KeyPress::Key> heldPress_;
};

}  // namespace velorna
