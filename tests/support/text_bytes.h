// SPDX-License-Identifier: MIT
// The text model's conversions returning new strings, for tests and fuzzers; the product appends
// into buffers it reuses.
#pragma once

#include <string>
#include <string_view>

#include "app/text_model.h"

namespace velorna {

// Bytes -> UTF-8 text.
inline std::string BytesToText(std::string_view bytes) {
  std::string text;
  AppendBytesAsText(bytes, text);
  return text;
}

// UTF-8 text of line lineNumber (1-based, for the message) -> bytes; throws ETextModel.
inline std::string TextToBytes(std::string_view utf8, std::size_t lineNumber) {
  std::string bytes;
  AppendTextAsBytes(utf8, bytes, "line " + std::to_string(lineNumber));
  return bytes;
}

// Cipher text to be decoded -> bytes, never refused.
inline std::string TextToBytesForDecoding(std::string_view utf8) {
  std::string bytes;
  AppendTextAsBytesForDecoding(utf8, bytes);
  return bytes;
}

}  // namespace velorna
