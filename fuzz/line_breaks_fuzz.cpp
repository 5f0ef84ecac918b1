// SPDX-License-Identifier: MIT
// Line splitting and line-break keeping, against a model of the rules written out here: the
// splitter behind the windows' TransformLines gives the model's lines, and velorna-cli's stream
// loop (TransformStream) keeps the model's lines with their breaks, skips a byte-order mark at the
// start of a text-mode input, refuses what the text model refuses, and decodes back line for line.
//
// Input: a flag byte (bit 0: raw bytes, else UTF-8 text), then the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/line_codec.h"
#include "app/text_model.h"
#include "cli/line_stream.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/line_list.h"

namespace {

using namespace velorna;

// ---- The model: the rules as a user reads them, independent of the code under test. ----

struct ModelLine {
  std::string text;
  std::string lineBreak;  // as it stood in the input; empty only for a last line
};

// The length of the line break at the front of `rest`, 0 when there is none: LF and CR LF.
std::size_t ModelBreakLength(std::string_view rest) {
  if (rest.starts_with("\r\n")) return 2;
  if (rest.starts_with("\n")) return 1;
  return 0;
}

// Every line with the break that ends it; a last piece without a break is a line only when it
// holds something.
std::vector<ModelLine> ModelSplit(std::string_view text) {
  std::vector<ModelLine> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t breakLength = ModelBreakLength(text.substr(i));
    if (breakLength == 0) {
      ++i;
      continue;
    }
    lines.push_back(
        {std::string(text.substr(start, i - start)), std::string(text.substr(i, breakLength))});
    i += breakLength;
    start = i;
  }
  if (start < text.size()) lines.push_back({std::string(text.substr(start)), ""});
  return lines;
}

// A stream's lines: in text mode a UTF-8 byte-order mark at the very start is no part of the text.
std::vector<ModelLine> ModelStreamLines(std::string_view input, bool raw) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (!raw && input.starts_with(kByteOrderMark)) input.remove_prefix(kByteOrderMark.size());
  return ModelSplit(input);
}

std::vector<std::string> BreaksOf(const std::vector<ModelLine>& lines) {
  std::vector<std::string> breaks;
  for (const ModelLine& line : lines) breaks.push_back(line.lineBreak);
  return breaks;
}

// The breaks a written text shows: a last line without one that decodes to nothing leaves no
// trace, as in the window, so only the breaks themselves are compared.
std::vector<std::string> WrittenBreaksOf(const std::vector<ModelLine>& lines) {
  std::vector<std::string> breaks = BreaksOf(lines);
  if (!breaks.empty() && breaks.back().empty()) breaks.pop_back();
  return breaks;
}

// ---- The code under test. ----

// TransformStream from a memory input to a memory output.
std::string Stream(const std::string& input, Direction direction, bool raw) {
  std::string readable = input;
  std::FILE* in = fmemopen(readable.data(), readable.size(), "r");
  char* outputBytes = nullptr;
  std::size_t outputSize = 0;
  std::FILE* out = open_memstream(&outputBytes, &outputSize);
  VELORNA_FUZZ_CHECK(in != nullptr && out != nullptr);
  LineCodec codec("fuzz", direction);
  struct Closer {
    std::FILE* in;
    std::FILE* out;
    char*& bytes;
    ~Closer() {
      std::fclose(in);
      std::fclose(out);
      std::free(bytes);
    }
  } closer{in, out, outputBytes};
  cli::TransformStream(in, out, codec, {direction, raw, "fuzz input"});
  std::fflush(out);
  return std::string(outputBytes, outputSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader reader(data, size);
  const bool raw = (reader.TakeByte() & 1) != 0;
  const std::string text = reader.TakeRest();

  // The windows' splitter gives the model's lines, which join back to the very text.
  const std::vector<Line> split = SplitLines(text);
  const std::vector<ModelLine> modelSplit = ModelSplit(text);
  VELORNA_FUZZ_CHECK(split.size() == modelSplit.size());
  for (std::size_t i = 0; i < split.size(); ++i) {
    VELORNA_FUZZ_CHECK(split[i].text == modelSplit[i].text);
    VELORNA_FUZZ_CHECK(split[i].lineBreak == modelSplit[i].lineBreak);
  }
  VELORNA_FUZZ_CHECK(JoinLines(split) == text);

  const std::vector<ModelLine> lines = ModelStreamLines(text, raw);

  // Decoding anything as text keeps the lines and their breaks, since every byte comes out as a
  // visible character. (Raw output is bytes as they come, breaks too.)
  const std::string decodedAnything = Stream(text, Direction::Decode, raw);
  if (!raw) {
    VELORNA_FUZZ_CHECK(WrittenBreaksOf(ModelSplit(decodedAnything)) == WrittenBreaksOf(lines));
  }

  // Encoding keeps them too, and decoding the result gives the text back: exactly in raw mode, in
  // the text model's own spelling of each character in text mode. A line the text model refuses
  // is refused by the stream as well.
  std::string expected;
  try {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      expected += (raw ? lines[i].text : BytesToText(TextToBytes(lines[i].text, i + 1))) +
                  lines[i].lineBreak;
    }
  } catch (const ETextModel&) {
    bool refused = false;
    try {
      Stream(text, Direction::Encode, raw);
    } catch (const ETextModel&) {
      refused = true;
    }
    VELORNA_FUZZ_CHECK(refused);
    return 0;
  }
  const std::string encoded = Stream(text, Direction::Encode, raw);
  VELORNA_FUZZ_CHECK(BreaksOf(ModelSplit(encoded)) == BreaksOf(lines));
  VELORNA_FUZZ_CHECK(Stream(encoded, Direction::Decode, raw) == expected);
  return 0;
}
