// SPDX-License-Identifier: MIT
#include "app/line_codec.h"

#include <limits>

#include "crypto/base64.h"
#include "crypto/blowfish.h"
#include "crypto/sha1.h"

namespace velorna {

namespace {
constexpr std::size_t kMaxCount = std::numeric_limits<std::int32_t>::max();
}

LineCodec::LineCodec(const std::string& passphrase, Direction direction)
    : direction_(direction), cipher_(std::make_unique<TBlowfish>()) {
  cipher_->InitializeFromPassphrase(passphrase, HashClassOf<TSha1>());
}

LineCodec::~LineCodec() {
  cipher_->Wipe();
}

std::size_t LineCodec::MaxLineLength(Direction direction) {
  // Encoding: 4 characters per 3 bytes or part of 3 must stay within the count.
  return direction == Direction::Encode ? kMaxCount / 4 * 3 : kMaxCount;
}

void LineCodec::CheckLength(std::size_t length) const {
  if (length > MaxLineLength(direction_)) {
    throw ELineTooLong("line of " + std::to_string(length) + " bytes is longer than the " +
                       std::to_string(MaxLineLength(direction_)) + " bytes a line may hold");
  }
}

std::string LineCodec::Transform(const std::string& line) {
  CheckLength(line.size());
  return direction_ == Direction::Encode ? cipher_->EncryptText(line) : cipher_->DecryptText(line);
}

// EncryptText and DecryptText spelled out over reused buffers: CFB then Base64, or Base64 then
// CFB, with the same framework routines.
void LineCodec::Transform(std::string_view line, std::string& result) {
  CheckLength(line.size());
  const auto length = static_cast<std::uint32_t>(line.size());
  const auto* input = reinterpret_cast<const std::uint8_t*>(line.data());
  if (direction_ == Direction::Encode) {
    cipherBytes_.resize(length);
    auto* cipher = reinterpret_cast<std::uint8_t*>(cipherBytes_.data());
    cipher_->EncryptCFB8bit(input, cipher, length);
    result.resize((line.size() + 2) / 3 * 4);
    Base64EncodeBytes(cipher, result.data(), static_cast<std::int32_t>(length));
  } else {
    cipherBytes_.resize(line.size() / 4 * 3);
    auto* cipher = reinterpret_cast<std::uint8_t*>(cipherBytes_.data());
    const std::int32_t count =
        Base64DecodeBytes(line.data(), cipher, static_cast<std::int32_t>(length));
    result.resize(static_cast<std::size_t>(count));
    cipher_->DecryptCFB8bit(cipher, reinterpret_cast<std::uint8_t*>(result.data()),
                            static_cast<std::uint32_t>(count));
  }
}

std::vector<std::string> LineCodec::Run(const std::string& passphrase, Direction direction,
                                        const std::vector<std::string>& lines) {
  LineCodec codec(passphrase, direction);
  std::vector<std::string> results;
  results.reserve(lines.size());
  for (const std::string& line : lines) results.push_back(codec.Transform(line));
  return results;
}

}  // namespace velorna
