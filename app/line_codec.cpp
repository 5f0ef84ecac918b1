// SPDX-License-Identifier: MIT
#include "app/line_codec.h"

#include "crypto/base64.h"
#include "crypto/blowfish.h"
#include "crypto/sha1.h"

namespace velorna {

LineCodec::LineCodec(std::string_view passphrase, Direction direction)
    : direction_(direction), cipher_(std::make_unique<TBlowfish>()) {
  cipher_->InitializeFromPassphrase(passphrase, HashClassOf<TSha1>());
}

LineCodec::~LineCodec() {
  cipher_->Wipe();
}

std::size_t LineCodec::MaxLineLength(Direction direction) {
  return direction == Direction::Encode ? kBase64MaxBytes : kBase64MaxChars;
}

void LineCodec::CheckLength(std::size_t length) const {
  if (length > MaxLineLength(direction_)) {
    throw ELineTooLong("line of " + std::to_string(length) + " bytes is longer than the " +
                       std::to_string(MaxLineLength(direction_)) + " bytes a line may hold");
  }
}

std::string LineCodec::Transform(const std::string& line) {
  std::string result;
  Transform(line, result);
  return result;
}

void LineCodec::Transform(std::string_view line, std::string& result) {
  CheckLength(line.size());
  if (direction_ == Direction::Encode) {
    cipher_->EncryptText(line, result);
  } else {
    cipher_->DecryptText(line, result);
  }
}

std::vector<std::string> LineCodec::Run(std::string_view passphrase, Direction direction,
                                        const std::vector<std::string>& lines) {
  LineCodec codec(passphrase, direction);
  std::vector<std::string> results;
  results.reserve(lines.size());
  for (const std::string& line : lines) results.push_back(codec.Transform(line));
  return results;
}

}  // namespace velorna
