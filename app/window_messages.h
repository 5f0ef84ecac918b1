// SPDX-License-Identifier: MIT
// The window's own messages, in the interface's language (Italian, like its captions), for every
// window front end. A refused line shows its character beside its code.
#pragma once

#include <string>
#include <string_view>

#include "app/cipher_text_check.h"
#include "app/text_model.h"

namespace velorna {

// A line that the encode command refused.
std::u16string LineRefusalText(const UnencodableCharacter& refused);
// An edit that the passphrase box refused, typed or pasted, for a character with no byte. It names
// no character: that belongs to the passphrase.
std::u16string PassphraseRefusalText();

// The program's name: the window's title and the title of every message box it shows.
inline constexpr std::u16string_view kProgramTitle = u"Velorna";

// The form's captions, with '&' before a button's access key, and the names a screen reader
// gives the controls whose caption is no name (the carets are drawing, not words).
inline constexpr std::u16string_view kPassphraseLabel = u"Password";
inline constexpr std::u16string_view kTextBoxName = u"Testo";
inline constexpr std::u16string_view kEncodeCaption = u"&CODIFICA";
inline constexpr std::u16string_view kDecodeCaption = u"&DECODIFICA";
inline constexpr std::u16string_view kClearCaption = u"^ Svuota ^";
inline constexpr std::u16string_view kClearName = u"Svuota";

// A text box's context menu, with '&' before each item's access key.
inline constexpr std::u16string_view kUndoItem = u"&Annulla";
inline constexpr std::u16string_view kRedoItem = u"&Ripeti";
inline constexpr std::u16string_view kCutItem = u"&Taglia";
inline constexpr std::u16string_view kCopyItem = u"&Copia";
inline constexpr std::u16string_view kPasteItem = u"I&ncolla";
inline constexpr std::u16string_view kDeleteItem = u"&Elimina";
inline constexpr std::u16string_view kSelectAllItem = u"&Seleziona tutto";

// CODIFICA with the passphrase box empty: refused, nothing changes.
inline constexpr std::u16string_view kEmptyPassphraseText =
    u"La password è vuota: chiunque potrebbe decodificare il testo. Scrivi una password prima di "
    u"codificare";

// The dialog that asks for the passphrase again before the first encode after it changed.
inline constexpr std::u16string_view kRepeatPassphraseTitle = u"Ripeti la password";
inline constexpr std::u16string_view kRepeatPassphraseLabel = u"Scrivi di nuovo la password:";
inline constexpr std::u16string_view kConfirmCaption = u"OK";
inline constexpr std::u16string_view kCancelCaption = u"Annulla";
// The repeated passphrase differs: refused, nothing changes.
inline constexpr std::u16string_view kPassphraseMismatchText =
    u"Le due password non coincidono: il testo non è stato codificato";

// Anything else that went wrong in a command: the text stays as it was.
inline constexpr std::u16string_view kUnexpectedFailureText =
    u"Errore imprevisto: il comando non è stato eseguito e il testo è rimasto com'era";

// After DECODIFICA, when some lines were not well-formed cipher text: how many, the first few by
// number, and how to get the text back.
std::u16string MalformedLinesText(const MalformedLines& malformed);

// A failure's message as an error box shows it: a full stop is added when its last character sorts
// after ".".
std::u16string WithFullStop(std::u16string message);

}  // namespace velorna
