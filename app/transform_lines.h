// SPDX-License-Identifier: MIT
// The encode and decode commands over a whole UTF-16 text, as a window holds it: no toolkit here,
// so every window calls the same code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/line_codec.h"

namespace velorna {

// Every line of text (see TakeLine: LF, CR LF, CR, U+2028, U+2029 end one) transformed in order under the passphrase bytes, each keeping
// its own line break; nothing when the text has no lines. Encoding refuses a line holding a
// character with no Windows-1252 byte with ETextModel, whose Unencodable() says which and where;
// the caller gets no partial result. For decoding such a character is one more non-Base64
// character, read as '?'. The passphrase is only read, so a caller's SecretString stays the one
// copy.
std::optional<std::u16string> TransformLines(std::u16string_view text, std::string_view passphrase,
                                             Direction direction);

}  // namespace velorna
