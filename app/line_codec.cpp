// SPDX-License-Identifier: MIT
#include "app/line_codec.h"

#include <algorithm>

#include "crypto/blowfish.h"
#include "crypto/sha1.h"

namespace velorna {

namespace {

std::uint8_t* BytesOf(std::string& text, std::size_t offset) {
  return reinterpret_cast<std::uint8_t*>(text.data() + offset);
}

}  // namespace

LineCodec::LineCodec(std::string_view passphrase, Direction direction)
    : direction_(direction), cipher_(std::make_unique<TBlowfish>()) {
  cipher_->InitializeFromPassphrase(passphrase, HashClassOf<TSha1>());
}

LineCodec::~LineCodec() {
  cipher_->Wipe();
}

void LineCodec::Transform(std::string_view line, std::string& result) {
  CheckLineLength(line.size());
  // Written over what result held: a reused buffer is not cleared first.
  Code(line, result, 0, true);
  EndLine(result);
}

void LineCodec::CheckLineLength(std::size_t length) const {
  // The limits, names and message of one call of the framework over the whole line.
  if (direction_ == Direction::Encode) {
    CheckedCount<std::uint32_t>(length, "text", kBase64MaxBytes);
  } else {
    CheckedCount<std::int32_t>(length, "Base64 text", kBase64MaxChars);
  }
}

void LineCodec::Feed(std::string_view piece, std::string& result) {
  CheckLineLength(lineLength_ + piece.size());
  lineLength_ += piece.size();
  Code(piece, result, result.size(), false);
}

void LineCodec::Code(std::string_view piece, std::string& result, std::size_t start,
                     bool wholeLine) {
  if (direction_ == Direction::Encode) {
    Encode(piece, result, start);
  } else {
    Decode(piece, result, start, wholeLine);
  }
}

void LineCodec::Encode(std::string_view piece, std::string& result, std::size_t start) {
  // A run at a time through a buffer on the stack, as the framework's text operation does: whole
  // Base64 groups are written, and the 0 to 2 bytes short of a group wait for the next run.
  constexpr std::size_t kRun = 3 * 8 * 64;
  std::uint8_t cipherBytes[2 + kRun];
  result.resize(start + Base64EncodedLength((carriedCount_ + piece.size()) / 3 * 3));
  char* written = result.data() + start;
  while (!piece.empty()) {
    const std::size_t count = std::min(piece.size(), kRun);
    std::copy_n(carried_, carriedCount_, cipherBytes);
    cipher_->EncryptCFB8bit(reinterpret_cast<const std::uint8_t*>(piece.data()),
                            cipherBytes + carriedCount_, static_cast<std::uint32_t>(count));
    const std::size_t total = carriedCount_ + count;
    const std::size_t whole = total / 3 * 3;
    written += Base64EncodeBytes(cipherBytes, written, static_cast<std::int32_t>(whole));
    carriedCount_ = total - whole;
    std::copy_n(cipherBytes + whole, carriedCount_, carried_);
    piece.remove_prefix(count);
  }
}

void LineCodec::Decode(std::string_view piece, std::string& result, std::size_t start,
                       bool wholeLine) {
  // Decoded where the result will hold it, then deciphered in place.
  result.resize(start + (carriedCount_ + piece.size()) / 4 * 3);
  std::uint8_t* bytes = BytesOf(result, start);
  std::size_t decoded = 0;
  // A group begun in the piece before is completed first; the rest is decoded where it lies.
  if (carriedCount_ > 0) {
    const std::size_t taken = std::min(4 - carriedCount_, piece.size());
    std::copy_n(piece.begin(), taken, carried_ + carriedCount_);
    carriedCount_ += taken;
    piece.remove_prefix(taken);
    if (carriedCount_ < 4) return;  // result holds nothing of this piece
    decoded += static_cast<std::size_t>(Base64DecodeBytes(carried_, bytes, 4, slots_));
    carriedCount_ = 0;
  }
  const std::size_t whole = piece.size() / 4 * 4;
  const auto size = static_cast<std::int32_t>(whole);
  // A whole line starts from fresh slots and leaves none for later: the decoder then keeps them
  // to itself, which makes it faster.
  decoded += static_cast<std::size_t>(
      wholeLine ? Base64DecodeBytes(piece.data(), bytes + decoded, size)
                : Base64DecodeBytes(piece.data(), bytes + decoded, size, slots_));
  carriedCount_ = piece.size() - whole;
  std::copy(piece.begin() + static_cast<std::ptrdiff_t>(whole), piece.end(), carried_);
  cipher_->DecryptCFB8bit(bytes, bytes, static_cast<std::uint32_t>(decoded));
  result.resize(start + decoded);  // pads give fewer bytes than their groups
}

void LineCodec::EndLine(std::string& result) {
  // Encoding pads the last group; decoding ignores 1 to 3 characters left over, as the decoder
  // does at the end of a text.
  if (direction_ == Direction::Encode && carriedCount_ > 0) {
    const std::size_t start = result.size();
    result.resize(start + 4);
    Base64EncodeBytes(reinterpret_cast<const std::uint8_t*>(carried_), result.data() + start,
                      static_cast<std::int32_t>(carriedCount_));
  }
  carriedCount_ = 0;
  lineLength_ = 0;
  slots_ = {};
}

}  // namespace velorna
