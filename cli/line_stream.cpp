// SPDX-License-Identifier: MIT
#include "cli/line_stream.h"

#include <sys/types.h>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "app/line_splitter.h"
#include "app/text_model.h"
#include "cli/cli_error.h"
#include "cli/platform.h"

namespace velorna::cli {

namespace {

std::string_view WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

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

void Write(std::FILE* output, std::string_view bytes) {
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), output) != bytes.size()) {
    throw CliError(platform::SystemErrorText("cannot write the output"));
  }
}

}  // namespace

void TransformStream(std::FILE* input, std::FILE* output, LineCodec& codec,
                     const StreamSettings& settings) {
  // getline's buffer grows to the longest line and is reused; so are the three below.
  std::unique_ptr<char, decltype(&std::free)> readBuffer(nullptr, &std::free);
  std::size_t readCapacity = 0;
  std::string bytes;   // a text line as Windows-1252 bytes
  std::string result;  // what the codec makes of a line
  std::string text;    // decoded bytes as UTF-8 text
  LineName lineName;

  std::size_t lineNumber = 0;
  for (;;) {
    char* buffer = readBuffer.release();
    const ssize_t count = platform::ReadLine(&buffer, &readCapacity, input);
    readBuffer.reset(buffer);
    if (count < 0) {
      // Only the end of the input ends the loop: a failure to read (or to find memory for a
      // long line) must not pass for a shorter text.
      if (std::feof(input) && !std::ferror(input)) break;  // a last empty line is not a line
      throw CliError(platform::SystemErrorText("cannot read " + settings.inputName));
    }
    ++lineNumber;
    std::string_view read(buffer, static_cast<std::size_t>(count));
    // Editors on Windows start UTF-8 files with a byte-order mark; it is no part of the text.
    if (lineNumber == 1 && !settings.raw) read = WithoutByteOrderMark(read);
    // getline has read up to and with the first LF: one call takes that very line and its break.
    const std::optional<LineSpan<char>> taken = TakeLine(read, LineRule::Raw);
    if (!taken) continue;  // a byte-order mark alone is an empty text
    const LineSpan<char>& line = *taken;
    try {
      if (settings.raw) {
        codec.Transform(line.text, result);
        Write(output, result);
      } else if (settings.direction == Direction::Encode) {
        bytes.clear();
        AppendTextAsBytes(line.text, bytes, lineName.For(lineNumber));
        codec.Transform(bytes, result);
        Write(output, result);
      } else {
        bytes.clear();
        AppendTextAsBytesForDecoding(line.text, bytes);
        codec.Transform(bytes, result);
        text.clear();
        AppendBytesAsText(result, text);
        Write(output, text);
      }
    } catch (const ELineTooLong& error) {
      throw ELineTooLong(std::string(lineName.For(lineNumber)) + ": " + error.what());
    }
    Write(output, line.lineBreak);
  }
}

}  // namespace velorna::cli
