// SPDX-License-Identifier: MIT
// A line transformed a piece at a time, in memory that does not grow with the line. The cipher's
// 8-bit CFB chain runs across pieces and lines as it runs across whole lines, Base64 is coded in
// whole groups with what is left of a group carried to the next piece, and the decoder's slots
// carry over too: the result is byte for byte what LineCodec gives for the whole line, damaged
// cipher text included.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "app/line_codec.h"
#include "crypto/base64.h"

namespace velorna {
class TBlowfish;
}

namespace velorna::cli {

class PieceCodec {
 public:
  // passphrase: the bytes the cipher is keyed with, as LineCodec takes them; only read.
  PieceCodec(std::string_view passphrase, Direction direction);
  ~PieceCodec();  // wipes the cipher
  PieceCodec(const PieceCodec&) = delete;
  PieceCodec& operator=(const PieceCodec&) = delete;

  // Appends to `result` what the next piece of the current line gives. A line longer than the
  // framework's counts can carry in one call (what the windows could take) throws the framework's
  // ETooLongForOneCall, as LineCodec does.
  void Add(std::string_view piece, std::string& result);
  // Ends the current line, appending what its last piece left over; the chain runs on.
  void EndLine(std::string& result);

 private:
  void Encode(std::string_view piece, std::string& result);
  void Decode(std::string_view piece, std::string& result);

  Direction direction_;
  std::unique_ptr<TBlowfish> cipher_;
  std::size_t lineLength_ = 0;
  // Encoding: 0 to 2 ciphered bytes short of a Base64 group; decoding: 0 to 3 characters.
  char carried_[4] = {};
  std::size_t carriedCount_ = 0;
  Base64DecoderSlots slots_;
  std::string work_;  // ciphered or decoded bytes of one piece, reused
};

}  // namespace velorna::cli
