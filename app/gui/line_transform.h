// SPDX-License-Identifier: MIT
// The encode and decode commands over a whole text, apart from the widgets that hold it.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "app/line_codec.h"

namespace velorna {

// Every line of text (lines separated by "\n") transformed in order under the passphrase bytes,
// each keeping its line break; nothing when the text has no lines. All or nothing: when a line to
// encode holds a character with no Windows-1252 byte, ETextModel names it and no line is
// transformed. For decoding such a character is one more non-Base64 character, read as '?'.
std::optional<QString> TransformLines(const QString& text, const std::string& passphrase,
                                      Direction direction);

}  // namespace velorna
