// SPDX-License-Identifier: MIT
#include "cli/piece_codec.h"

#include <algorithm>
#include <cstdint>

#include "crypto/blowfish.h"
#include "crypto/checked_count.h"
#include "crypto/sha1.h"

namespace velorna::cli {

namespace {

std::uint8_t* BytesOf(std::string& text, std::size_t offset = 0) {
  return reinterpret_cast<std::uint8_t*>(text.data() + offset);
}

}  // namespace

// The cipher is keyed once here. No later call rekeys it or resets its chain, so pieces must be
// added in the order of the text.
PieceCodec::PieceCodec(std::string_view passphrase, Direction direction)
    : direction_(direction), cipher_(std::make_unique<TBlowfish>()) {
  cipher_->InitializeFromPassphrase(passphrase, HashClassOf<TSha1>());
}

PieceCodec::~PieceCodec() {
  cipher_->Wipe();
}

void PieceCodec::Add(std::string_view piece, std::string& result) {
  // The same limits, names and message as one call of the framework over the whole line.
  lineLength_ += piece.size();
  // The limit is checked against the running total, before the piece is transformed. A line of
  // many small pieces is refused at the same length as one given whole, but output of its earlier
  // pieces is already in the result.
  if (direction_ == Direction::Encode) {
    CheckedCount<std::uint32_t>(lineLength_, "text", kBase64MaxBytes);
    Encode(piece, result);
  } else {
    CheckedCount<std::int32_t>(lineLength_, "Base64 text", kBase64MaxChars);
    Decode(piece, result);
  }
}

void PieceCodec::Encode(std::string_view piece, std::string& result) {
  if (piece.empty()) return;
  // The carried bytes are cipher text already, so they only go in front of the new ones. Ciphering
  // them again would change them and move the chain on twice.
  work_.assign(carried_, carriedCount_);
  work_.resize(carriedCount_ + piece.size());
  cipher_->EncryptCFB8bit(reinterpret_cast<const std::uint8_t*>(piece.data()),
                          BytesOf(work_, carriedCount_),
                          CheckedCount<std::uint32_t>(piece.size(), "text"));
  // With 2 bytes carried and a piece of 5, work_ holds 7: 6 are coded as 8 characters and 1 is
  // carried on.
  const std::size_t whole = work_.size() / 3 * 3;
  const std::size_t start = result.size();
  result.resize(start + Base64EncodedLength(whole));
  Base64EncodeBytes(BytesOf(work_), result.data() + start, static_cast<std::int32_t>(whole));
  carriedCount_ = work_.size() - whole;
  std::copy(work_.begin() + static_cast<std::ptrdiff_t>(whole), work_.end(), carried_);
}

void PieceCodec::Decode(std::string_view piece, std::string& result) {
  // Room for the most this call can decode: 3 characters carried and 6 new make 2 whole groups, so
  // 6 bytes.
  work_.resize((carriedCount_ + piece.size()) / 4 * 3);
  std::size_t decoded = 0;
  // A group begun in the piece before is completed first; the rest is decoded where it lies.
  if (carriedCount_ > 0) {
    const std::size_t taken = std::min(4 - carriedCount_, piece.size());
    std::copy_n(piece.begin(), taken, carried_ + carriedCount_);
    carriedCount_ += taken;
    piece.remove_prefix(taken);
    // The piece was too short to fill the group, so its characters wait in carried_ and the cipher
    // is not touched.
    if (carriedCount_ < 4) return;
    decoded += static_cast<std::size_t>(Base64DecodeBytes(carried_, BytesOf(work_), 4, slots_));
    carriedCount_ = 0;
  }
  const std::size_t whole = piece.size() / 4 * 4;
  // The count the decoder returns is used, not 3 for each group, so only bytes it really gave
  // reach the cipher and move its chain.
  decoded += static_cast<std::size_t>(
      Base64DecodeBytes(piece.data(), BytesOf(work_, decoded),
                        CheckedCount<std::int32_t>(whole, "Base64 text"), slots_));
  carriedCount_ = piece.size() - whole;
  std::copy(piece.begin() + static_cast<std::ptrdiff_t>(whole), piece.end(), carried_);
  if (decoded == 0) return;
  const std::size_t start = result.size();
  result.resize(start + decoded);
  cipher_->DecryptCFB8bit(BytesOf(work_), BytesOf(result, start),
                          static_cast<std::uint32_t>(decoded));
}

void PieceCodec::EndLine(std::string& result) {
  // Encoding pads the last group; decoding ignores 1 to 3 characters left over, as the decoder
  // does at the end of a text.
  if (direction_ == Direction::Encode && carriedCount_ > 0) {
    // The 1 or 2 bytes left become one full group of 4 characters.
    const std::size_t start = result.size();
    result.resize(start + 4);
    Base64EncodeBytes(reinterpret_cast<const std::uint8_t*>(carried_), result.data() + start,
                      static_cast<std::int32_t>(carriedCount_));
  }
  carriedCount_ = 0;
  lineLength_ = 0;
  // The decoder's slots start afresh with each line, unlike the cipher's chain.
  slots_ = {};
}

}  // namespace velorna::cli
