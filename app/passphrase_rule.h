// SPDX-License-Identifier: MIT
// The passphrase box's edit rule, for every window: what a typed or pasted text becomes. The box
// holds one line, so an edit keeps its first line only (cut at any break the line splitter
// knows); letters are stored lower-cased, as the key lower-cases them; and a character with no
// Windows-1252 byte, which the cipher could never see, refuses the whole edit.
//
// Three ways in, one rule: a validator that holds the box's proposed text and the cursor after
// the edit (ApplyPassphraseRule), a handler that sees the text before and after an edit
// (PassphraseEditEnd, then ApplyPassphraseRule), and one that sees the inserted piece alone
// (TakePassphrasePiece). All work in place, so that the passphrase is never copied.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "crypto/secret_memory.h"

namespace velorna {

struct PassphraseEdit {
  bool refused = false;    // the box keeps its old text: a beep and PassphraseRefusalText()
  std::size_t length = 0;  // the kept text's length; what lies beyond it is to be dropped
  std::size_t cursor = 0;  // where the cursor goes in the kept text
};

// Applies the rule to the box's text as the edit would leave it. editEnd is where the edit's
// inserted text ends (the cursor after typing or pasting). A line break and what the edit put
// after it go, and any further break with the rest of the text. The kept characters are moved
// to the front of text and lower-cased there; when the edit is refused, text is left as given.
PassphraseEdit ApplyPassphraseRule(std::span<char16_t> text, std::size_t editEnd);

// Where an edit's inserted text ends, told from the box's text before and after it: past the
// part both share at the front, before the part both share at the end.
std::size_t PassphraseEditEnd(std::u16string_view before, std::u16string_view after);

// The rule on the inserted piece alone (a typed character, the clipboard's text): piece becomes
// what the box inserts. Returns false, leaving piece as it was, when the edit is refused.
bool TakePassphrasePiece(SecretU16String& piece);

}  // namespace velorna
