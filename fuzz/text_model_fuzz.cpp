// SPDX-License-Identifier: MIT
// The text model: bytes -> text -> bytes is the identity, and the text of any bytes is one line of
// visible characters; text -> bytes either succeeds, and then agrees with the decoding form and is
// stable under a second round, or refuses with a message that names the line and the offending
// character (or the place of the invalid UTF-8). Lower-casing a passphrase is idempotent.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/text_model.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/text_bytes.h"

namespace {

using namespace velorna;

// The UTF-8 bytes of one character.
std::string Utf8Of(char32_t character) {
  std::string text;
  if (character < 0x80) {
    text += static_cast<char>(character);
  } else if (character < 0x800) {
    text += static_cast<char>(0xC0 | (character >> 6));
    text += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    text += static_cast<char>(0xE0 | (character >> 12));
    text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (character >> 18));
    text += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (character & 0x3F));
  }
  return text;
}

// A refusal must point at something that is really wrong with the text.
void CheckRefusal(const std::string& text, const std::string& message) {
  const std::string prefix = "line 7: ";
  VELORNA_FUZZ_CHECK(message.compare(0, prefix.size(), prefix) == 0);
  unsigned codePoint = 0;
  std::size_t bytePosition = 0;
  if (std::sscanf(message.c_str() + prefix.size(), "character U+%X", &codePoint) == 1) {
    const auto character = static_cast<char32_t>(codePoint);
    VELORNA_FUZZ_CHECK(!CharToByte(character).has_value());
    VELORNA_FUZZ_CHECK(text.find(Utf8Of(character)) != std::string::npos);
  } else {
    VELORNA_FUZZ_CHECK(std::sscanf(message.c_str() + prefix.size(), "invalid UTF-8 at byte %zu",
                                   &bytePosition) == 1);
    VELORNA_FUZZ_CHECK(bytePosition >= 1 && bytePosition <= text.size());
    // Everything before the named byte converts; the named byte starts no character.
    TextToBytes(text.substr(0, bytePosition - 1), 7);
    VELORNA_FUZZ_CHECK(text[bytePosition - 1] != '?');
    VELORNA_FUZZ_CHECK(TextToBytesForDecoding(text.substr(bytePosition - 1))[0] == '?');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  // The input as bytes.
  const std::string text = BytesToText(input);
  VELORNA_FUZZ_CHECK(TextToBytes(text, 1) == input);
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    VELORNA_FUZZ_CHECK((byte >= 0x20 && byte != 0x7F) || byte == '\t');
  }

  // The input as UTF-8 text.
  const std::string forDecoding = TextToBytesForDecoding(input);
  VELORNA_FUZZ_CHECK(forDecoding.size() <= input.size());
  try {
    const std::string bytes = TextToBytes(input, 7);
    VELORNA_FUZZ_CHECK(bytes == forDecoding);
    VELORNA_FUZZ_CHECK(TextToBytes(BytesToText(bytes), 7) == bytes);
  } catch (const ETextModel& refusal) {
    CheckRefusal(input, refusal.what());
  }

  // The input as a passphrase.
  const std::string lowered = LowerCasePassphrase(input);
  VELORNA_FUZZ_CHECK(lowered.size() == input.size());
  VELORNA_FUZZ_CHECK(LowerCasePassphrase(lowered) == lowered);
  return 0;
}
