// SPDX-License-Identifier: MIT
// The core of the encode and decode commands: one Blowfish object keyed once from the SHA-1 digest
// of the passphrase, transforming lines in order with the 8-bit CFB state running across them.
// A line is given whole (the windows) or in pieces of any size (velorna-cli, whose lines need not
// fit in memory); either way the result is byte for byte what the framework's text operations give
// for the whole line, damaged cipher text included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "crypto/base64.h"
#include "crypto/checked_count.h"

namespace velorna {

class TBlowfish;

enum class Direction { Encode, Decode };

class LineCodec {
 public:
  // passphrase: the bytes the cipher sees (already Windows-1252 and lower-cased by the caller).
  // Only read, never copied: a caller holding it in a SecretString keeps the one copy there is.
  LineCodec(std::string_view passphrase, Direction direction);
  ~LineCodec();  // wipes the cipher
  LineCodec(const LineCodec&) = delete;
  LineCodec& operator=(const LineCodec&) = delete;

  // Transforms the next line (bytes, no line break) into result, a buffer that the caller reuses
  // from line to line, so that a long run of lines costs no allocation per line. A line longer
  // than the framework's 32-bit counts can carry is refused with its ETooLongForOneCall, result
  // and the codec untouched. Called between lines, not while pieces of one are being fed.
  void Transform(std::string_view line, std::string& result);

  // The same line a piece at a time: Feed appends to result what the next piece of the current
  // line gives, and EndLine appends what its last piece left over and ends it. A line grown past
  // what one call of the framework could take is refused at the piece that grows it, with the
  // message that one call over the whole line gives.
  void Feed(std::string_view piece, std::string& result);
  void EndLine(std::string& result);

 private:
  void CheckLineLength(std::size_t length) const;
  // Writes what piece gives from result[start] on, result ending where it ends. wholeLine: piece
  // is a line given whole (Transform), not a piece of one.
  void Code(std::string_view piece, std::string& result, std::size_t start, bool wholeLine);
  void Encode(std::string_view piece, std::string& result, std::size_t start);
  void Decode(std::string_view piece, std::string& result, std::size_t start, bool wholeLine);

  Direction direction_;
  std::unique_ptr<TBlowfish> cipher_;
  std::size_t lineLength_ = 0;
  // What a piece left of a Base64 group: encoding, 0 to 2 cipher bytes; decoding, 0 to 3
  // characters. The decoder's slots run on across the pieces of a line.
  char carried_[4] = {};
  std::size_t carriedCount_ = 0;
  Base64DecoderSlots slots_;
};

}  // namespace velorna
