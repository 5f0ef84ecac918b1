// SPDX-License-Identifier: MIT
// Line splitting and line-break keeping: TakeLine, the splitter behind the windows' TransformLines,
// splits any text into lines that join back to the very text, and velorna-cli's stream loop
// (TransformStream) gives the same lines with the same breaks. Raw and text encodings decode back,
// line for line, through the real stream loop.
//
// Input: a flag byte (bit 0: raw bytes, else UTF-8 text), then the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/line_codec.h"
#include "app/text_model.h"
#include "cli/line_stream.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/line_list.h"
#include "tests/support/text_bytes.h"

namespace {

using namespace velorna;

// The rule velorna-cli's stream loop splits with: LF and CR LF, in text mode too for now.
constexpr LineRule kCliRule = LineRule::Raw;

std::vector<std::string> BreaksOf(const std::vector<Line>& lines) {
  std::vector<std::string> breaks;
  for (const Line& line : lines) breaks.push_back(line.lineBreak);
  return breaks;
}

// The real breaks: a last line without one that decodes to nothing leaves no trace, as in the
// window, so only the breaks themselves are compared.
std::vector<std::string> WrittenBreaksOf(const std::vector<Line>& lines) {
  std::vector<std::string> breaks = BreaksOf(lines);
  if (!breaks.empty() && breaks.back().empty()) breaks.pop_back();
  return breaks;
}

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

  // The splitter's own lines.
  const std::vector<Line> lines = SplitLines(text, kCliRule);
  VELORNA_FUZZ_CHECK(JoinLines(lines) == text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    VELORNA_FUZZ_CHECK(line.text.find('\n') == std::string::npos);
    VELORNA_FUZZ_CHECK(line.lineBreak == "\r\n" || line.lineBreak == "\n" ||
                       (line.lineBreak.empty() && i + 1 == lines.size() && !line.text.empty()));
    if (line.lineBreak == "\n") VELORNA_FUZZ_CHECK(line.text.empty() || line.text.back() != '\r');
  }

  // The CLI's stream loop: decoding anything as text keeps the lines and their breaks, since
  // every byte comes out as a visible character. (Raw output is bytes as they come, breaks too.)
  const std::string decodedAnything = Stream(text, Direction::Decode, raw);
  if (!raw) {
    VELORNA_FUZZ_CHECK(WrittenBreaksOf(SplitLines(decodedAnything, kCliRule)) ==
                       WrittenBreaksOf(lines));
  }

  // Encoding keeps them too, and decoding the result gives the text back: exactly in raw mode, in
  // the model's own spelling of each character in text mode.
  std::string expected;
  if (raw) {
    expected = text;
  } else {
    try {
      for (std::size_t i = 0; i < lines.size(); ++i)
        expected += BytesToText(TextToBytes(lines[i].text, i + 1)) + lines[i].lineBreak;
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
  }
  const std::string encoded = Stream(text, Direction::Encode, raw);
  VELORNA_FUZZ_CHECK(BreaksOf(SplitLines(encoded, kCliRule)) == BreaksOf(lines));
  VELORNA_FUZZ_CHECK(Stream(encoded, Direction::Decode, raw) == expected);
  return 0;
}
