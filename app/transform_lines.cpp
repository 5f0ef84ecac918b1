// SPDX-License-Identifier: MIT
#include "app/transform_lines.h"

#include "app/line_splitter.h"
#include "app/text_model.h"

namespace velorna {

std::optional<std::u16string> TransformLines(std::u16string_view text, std::string_view passphrase,
                                             Direction direction) {
  if (text.empty()) return std::nullopt;

  LineCodec codec(passphrase, direction);
  std::string bytes;        // a line's bytes, reused from line to line
  std::string transformed;  // what the codec makes of them
  std::u16string result;
  // 4 characters per 3 bytes or part of 3, for every line: a third more, and some for short
  // lines; growing past that costs a copy or two, never a wrong result.
  result.reserve(direction == Direction::Encode ? text.size() / 3 * 4 + text.size() / 4 + 4
                                                : text.size());
  std::size_t lineNumber = 0;
  for (std::u16string_view rest = text;
       const std::optional<LineSpan<char16_t>> line = TakeLine(rest);) {
    ++lineNumber;
    bytes.clear();
    if (direction == Direction::Encode) {
      if (std::optional<UnencodableCharacter> refused = AppendUtf16AsBytes(line->text, bytes)) {
        refused->lineNumber = lineNumber;
        refused->offset += static_cast<std::size_t>(line->text.data() - text.data());
        throw ETextModel(*refused);
      }
    } else {
      AppendUtf16AsBytesForDecoding(line->text, bytes);
    }
    codec.Transform(bytes, transformed);
    AppendBytesAsUtf16(transformed, result);
    result += line->lineBreak;
  }
  return result;
}

}  // namespace velorna
