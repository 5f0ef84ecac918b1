// SPDX-License-Identifier: MIT
// What the window asks of app/, in the window's own UTF-16 text. The one place that knows how
// app/ is called, so the window itself holds no rule.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/line_codec.h"

namespace velorna::win32 {

// The encode or decode command over the text box's whole text (TransformLines): every line
// transformed in order under the passphrase (as the passphrase box holds it, already lower-cased),
// each keeping its line break; nothing when the text has no lines. All or nothing: a line or
// passphrase that cannot become bytes throws ETextModel naming it, and then no line is
// transformed.
std::optional<std::u16string> TransformText(std::u16string_view text,
                                            std::u16string_view passphrase, Direction direction);

// A character typed or pasted into the passphrase box as the box keeps it: lower-cased by the
// text model's rule; nothing when the character has no byte and the box refuses it.
std::optional<char16_t> PassphraseCharacter(char16_t character);

// A failure's message as the error box shows it, with the full stop that the box adds.
std::u16string FailureText(std::string_view utf8Message);

}  // namespace velorna::win32
