// SPDX-License-Identifier: MIT
#include "app/win32/text_commands.h"

#include <string>
#include <vector>

#include "app/line_list.h"
#include "app/text_model.h"
#include "app/win32/unicode.h"
#include "crypto/secure_wipe.h"

namespace velorna::win32 {
namespace {

// Erases a copy of the passphrase when it goes out of scope, however the command ends.
class Erased {
 public:
  explicit Erased(std::string& secret) : secret_(secret) {}
  ~Erased() { SecureFill(secret_.data(), 0, secret_.size()); }
  Erased(const Erased&) = delete;
  Erased& operator=(const Erased&) = delete;

 private:
  std::string& secret_;
};

}  // namespace

// Splits the text into lines, turns them into bytes, hands them all to a single LineCodec::Run
// call and joins the results again. The answer is nullopt when splitting yields no line.
std::optional<std::u16string> TransformText(std::u16string_view text,
                                            std::u16string_view passphrase, Direction direction) {
  std::vector<Line> lines = SplitLines(ToUtf8(text));
  if (lines.empty()) return std::nullopt;

  // Every line becomes bytes before any is transformed, so a refusal changes nothing.
  std::vector<std::string> lineBytes;
  lineBytes.reserve(lines.size());
  for (std::size_t index = 0; index < lines.size(); ++index) {
    lineBytes.push_back(direction == Direction::Encode ? TextToBytes(lines[index].text, index + 1)
                                                       : TextToBytesForDecoding(lines[index].text));
  }

  std::string passphraseText = ToUtf8(passphrase);
  // The guard holds a reference, so it erases the buffer the string has at scope exit. Declared
  // after the string, it is destroyed first, while that buffer still exists.
  const Erased erasedText(passphraseText);
  std::string passphraseBytes;
  // Set up while the string is still empty, so an exception from AppendTextAsBytes also erases
  // whatever was appended by then.
  const Erased erasedBytes(passphraseBytes);
  passphraseBytes.reserve(passphraseText.size());  // appending within it leaves no stray copy
  AppendTextAsBytes(passphraseText, passphraseBytes, "passphrase");

  const std::vector<std::string> results = LineCodec::Run(passphraseBytes, direction, lineBytes);
  for (std::size_t index = 0; index < lines.size(); ++index) {
    lines[index].text = BytesToText(results[index]);
  }
  return ToUtf16(JoinLines(lines));
}

// Goes through the Windows-1252 byte and back, so that LowerCasePassphrase does the lowering on a
// one-byte string. A character without a byte gives nullopt.
std::optional<char16_t> PassphraseCharacter(char16_t character) {
  const std::optional<std::uint8_t> byte = CharToByte(character);
  if (!byte) return std::nullopt;
  const std::string lowered = LowerCasePassphrase(std::string(1, static_cast<char>(*byte)));
  return static_cast<char16_t>(ByteToChar(static_cast<std::uint8_t>(lowered.front())));
}

std::u16string FailureText(std::string_view utf8Message) {
  std::u16string message = ToUtf16(utf8Message);
  if (!message.empty() && message.back() > u'.') message += u'.';
  return message;
}

}  // namespace velorna::win32
