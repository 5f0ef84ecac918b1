// SPDX-License-Identifier: MIT
// The input of velorna-cli as lines, each handed out in one or more pieces of bounded size, so
// that memory does not grow with a line's length. A piece never splits a line break, nor, in
// text mode, a UTF-8 character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/platform.h"
#include "cli/text_decoder.h"

namespace velorna::cli {

struct LinePiece {
  std::string_view text;
  std::string_view lineBreak;  // set on a line's last piece; empty for a last line without one
  bool endsLine = false;
};

class LineReader {
 public:
  // Reads `input`; `name` is for messages. Text mode splits lines where the windows do and
  // reads the input as its editor saved it (a UTF-8 mark skipped, UTF-16 with its mark converted:
  // see TextDecoder); raw mode keeps the documented byte rule.
  LineReader(platform::NativeHandle input, bool raw, std::string name,
             std::size_t bufferSize = kDefaultBufferSize);

  // The next piece, or false at the end of the input. Throws CliError when reading fails: a
  // failure must not pass for a shorter text.
  bool Next(LinePiece& piece);

  static constexpr std::size_t kDefaultBufferSize = std::size_t{1} << 16;
  // Room for a held-back character and a break that may go on, and at least one byte besides.
  static constexpr std::size_t kMinimumBufferSize = 8;

 private:
  bool Fill();  // false at the end of the input
  std::size_t ReadText(char* buffer, std::size_t size);
  std::size_t HeldBack(std::string_view window) const;

  platform::NativeHandle input_;
  bool raw_;
  std::string name_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  bool inLine_ = false;  // a piece of the current line was handed out
  // Text mode: what was read, and what the decoder made of it that the buffer has no room for yet
  // (UTF-16 grows by half as UTF-8).
  TextDecoder decoder_;
  std::vector<char> read_;
  std::string decoded_;
  std::size_t decodedTaken_ = 0;
  bool decoderFinished_ = false;
};

}  // namespace velorna::cli
