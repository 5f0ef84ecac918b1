// SPDX-License-Identifier: MIT
#include "cli/line_stream.h"

#include <charconv>
#include <string_view>

#include "app/text_model.h"
#include "cli/cli_error.h"
#include "crypto/checked_count.h"

namespace velorna::cli {

namespace {

// "line N" without an allocation per line.
class LineName {
 public:
  std::string_view For(std::size_t lineNumber) {
    const auto [end, error] = std::to_chars(digits_, digits_ + sizeof digits_, lineNumber);
    (void)error;  // 20 digits hold any size_t
    name_.assign(kPrefix);
    name_.append(digits_, end);
    return name_;
  }

 private:
  static constexpr std::string_view kPrefix = "line ";
  char digits_[24];
  std::string name_ = std::string(32, ' ');
};

}  // namespace

void TransformStream(platform::NativeHandle input, Output& output, LineCodec& codec,
                     const StreamSettings& settings) {
  LineReader reader(input, settings.raw, settings.inputName, settings.pieceSize);
  // Reused from piece to piece.
  std::string bytes;   // a text piece as Windows-1252 bytes
  std::string result;  // what the codec makes of a piece
  std::string text;    // decoded bytes as UTF-8 text
  LineName lineName;

  std::size_t lineNumber = 1;
  std::size_t lineOffset = 0;  // where the piece starts in its line
  LinePiece piece;
  while (reader.Next(piece)) {
    result.clear();
    try {
      if (settings.raw) {
        codec.Feed(piece.text, result);
      } else {
        bytes.clear();
        if (settings.direction == Direction::Encode) {
          AppendTextAsBytes(piece.text, bytes, lineName.For(lineNumber), lineOffset);
        } else {
          AppendTextAsBytesForDecoding(piece.text, bytes);
        }
        codec.Feed(bytes, result);
      }
      if (piece.endsLine) codec.EndLine(result);
    } catch (const ETooLongForOneCall& error) {
      throw CliError(std::string(lineName.For(lineNumber)) + ": " + error.what());
    }
    if (!settings.raw && settings.direction == Direction::Decode) {
      text.clear();
      AppendBytesAsText(result, text);
      output.Write(text);
    } else {
      output.Write(result);
    }
    lineOffset += piece.text.size();
    if (piece.endsLine) {
      output.Write(piece.lineBreak);
      ++lineNumber;
      lineOffset = 0;
    }
  }
}

}  // namespace velorna::cli
