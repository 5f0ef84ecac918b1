// SPDX-License-Identifier: MIT
// LineCodec under a passphrase taken from the input: any lines decode without fault, and the
// encoding of any lines, in Base64 of the promised length, decodes back to them, through the list
// form and through the streaming form with a reused result buffer alike.
//
// Input: passphrase length byte, passphrase, then lines separated by LF.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/line_codec.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/codec_lines.h"
#include "tests/support/line_list.h"

namespace {

bool IsBase64Text(const std::string& text) {
  for (const char c : text) {
    const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
    if (!alphabet) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velorna;
  fuzz::InputReader input(data, size);
  const std::string passphrase = input.TakeBytes(input.TakeByte());
  std::vector<std::string> lines;
  for (Line& line : SplitLines(input.TakeRest())) lines.push_back(std::move(line.text));

  // The lines as cipher text: whatever they hold, decoding yields at most 3 bytes per group.
  const std::vector<std::string> decoded = CodecLines(passphrase, Direction::Decode, lines);
  VELORNA_FUZZ_CHECK(decoded.size() == lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    VELORNA_FUZZ_CHECK(decoded[i].size() <= lines[i].size() / 4 * 3);

  // The lines as plain text.
  const std::vector<std::string> encoded = CodecLines(passphrase, Direction::Encode, lines);
  VELORNA_FUZZ_CHECK(encoded.size() == lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    VELORNA_FUZZ_CHECK(encoded[i].size() == (lines[i].size() + 2) / 3 * 4);
    VELORNA_FUZZ_CHECK(IsBase64Text(encoded[i]));
  }
  VELORNA_FUZZ_CHECK(CodecLines(passphrase, Direction::Decode, encoded) == lines);

  LineCodec encoder(passphrase, Direction::Encode);
  LineCodec decoder(passphrase, Direction::Decode);
  std::string cipherLine, plainLine;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    encoder.Transform(lines[i], cipherLine);
    VELORNA_FUZZ_CHECK(cipherLine == encoded[i]);
    decoder.Transform(cipherLine, plainLine);
    VELORNA_FUZZ_CHECK(plainLine == lines[i]);
  }
  return 0;
}
