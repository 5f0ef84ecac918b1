// SPDX-License-Identifier: MIT
// Line splitting and line-break keeping, against a model of the rules written out here: the one
// splitter gives the model's lines under both rules, whole and fed in pieces as a stream reads,
// and velorna-cli's stream loop (TransformStream, reading in small pieces) keeps the model's lines
// with their breaks, skips a byte-order mark at the start of a text-mode input, refuses what the
// text model refuses, and decodes back line for line.
//
// Input: a flag byte (bit 0: raw bytes, else UTF-8 text; the other bits: the size of the pieces
// read, from the smallest the stream takes up), then the text.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/line_codec.h"
#include "app/line_splitter.h"
#include "app/text_model.h"
#include "cli/line_reader.h"
#include "cli/line_stream.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/line_list.h"
#include "tests/support/text_bytes.h"

namespace {

using namespace velorna;

// ---- The model: the rules as a user reads them, independent of the code under test. ----

struct ModelLine {
  std::string text;
  std::string lineBreak;  // as it stood in the input; empty only for a last line
};

// The length of the line break at the front of `rest`, 0 when there is none. Raw bytes end a line
// at LF and CR LF; text also at a CR alone and at U+2028 and U+2029 (in UTF-8).
std::size_t ModelBreakLength(std::string_view rest, bool raw) {
  if (rest.starts_with("\r\n")) return 2;
  if (rest.starts_with("\n")) return 1;
  if (raw) return 0;
  if (rest.starts_with("\r")) return 1;
  if (rest.starts_with("\u2028") || rest.starts_with("\u2029")) return 3;
  return 0;
}

// Every line with the break that ends it; a last piece without a break is a line only when it
// holds something.
std::vector<ModelLine> ModelSplit(std::string_view text, bool raw) {
  std::vector<ModelLine> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t breakLength = ModelBreakLength(text.substr(i), raw);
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

// One character as UTF-8.
void ModelPutUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-16 of the given byte order as UTF-8: a surrogate without its other half, and an odd last
// byte, each stand as U+FFFD.
std::string ModelUtf16ToUtf8(std::string_view bytes, bool littleEndian) {
  std::vector<char16_t> units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(
        static_cast<char16_t>(littleEndian ? first | second << 8 : first << 8 | second));
  }
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      ModelPutUtf8(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00), out);
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      ModelPutUtf8(0xFFFD, out);
    } else {
      ModelPutUtf8(unit, out);
    }
  }
  if (bytes.size() % 2 != 0) ModelPutUtf8(0xFFFD, out);
  return out;
}

// A stream's text: in text mode a UTF-8 byte-order mark at the very start is no part of the text,
// and a UTF-16 mark makes the rest UTF-16 of its byte order, as editors save "Unicode".
std::string ModelStreamText(std::string_view input, bool raw) {
  if (raw) return std::string(input);
  if (input.starts_with("\xEF\xBB\xBF")) return std::string(input.substr(3));
  if (input.starts_with("\xFF\xFE")) return ModelUtf16ToUtf8(input.substr(2), true);
  if (input.starts_with("\xFE\xFF")) return ModelUtf16ToUtf8(input.substr(2), false);
  return std::string(input);
}

std::vector<ModelLine> ModelStreamLines(std::string_view input, bool raw) {
  return ModelSplit(ModelStreamText(input, raw), raw);
}

std::vector<std::string> BreaksOf(const std::vector<ModelLine>& lines) {
  std::vector<std::string> breaks;
  for (const ModelLine& line : lines) breaks.push_back(line.lineBreak);
  return breaks;
}

// Whether `output` is pieces of text without a break, each followed by the next line's break in
// turn. Decoded text holds no break of its own (every byte comes out as a visible character), so
// the breaks come through as they were, also where a line decodes to nothing (which may leave a
// lone CR and the next LF side by side, or a last line without a break with no trace).
bool KeepsTheBreaksInTurn(std::string_view output, const std::vector<ModelLine>& lines) {
  const auto startsABreak = [](std::string_view rest) {
    return rest.starts_with('\r') || rest.starts_with('\n') || rest.starts_with("\u2028") ||
           rest.starts_with("\u2029");
  };
  std::size_t at = 0;
  for (const ModelLine& line : lines) {
    while (at < output.size() && !startsABreak(output.substr(at))) ++at;
    if (!output.substr(at).starts_with(line.lineBreak)) return false;
    at += line.lineBreak.size();
  }
  return at == output.size();
}

// ---- The code under test. ----

bool SameLines(const std::vector<Line>& lines, const std::vector<ModelLine>& model) {
  if (lines.size() != model.size()) return false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].text != model[i].text || lines[i].lineBreak != model[i].lineBreak) return false;
  }
  return true;
}

// The splitter fed pieces of `pieceSize` bytes as a stream reads them: each piece appended to what
// is left, lines taken while a break can be told, the rest at the end of the input.
std::vector<Line> SplitInPieces(std::string_view text, LineRule rule, std::size_t pieceSize) {
  std::vector<Line> lines;
  std::string pending;
  const auto take = [&](bool endOfInput) {
    std::string_view rest = pending;
    while (const std::optional<LineSpan<char>> line = TakeLine(rest, rule, endOfInput)) {
      lines.push_back({std::string(line->text), std::string(line->lineBreak)});
    }
    pending.erase(0, pending.size() - rest.size());
  };
  for (std::size_t at = 0; at < text.size(); at += pieceSize) {
    pending += text.substr(at, pieceSize);
    take(false);
  }
  take(true);
  return lines;
}

// TransformStream from a memory file to a memory output, reading `pieceSize` bytes at a time.
std::string Stream(const std::string& input, Direction direction, bool raw, std::size_t pieceSize) {
  const int in = memfd_create("fuzz input", MFD_CLOEXEC);
  VELORNA_FUZZ_CHECK(in >= 0);
  VELORNA_FUZZ_CHECK(write(in, input.data(), input.size()) == static_cast<ssize_t>(input.size()));
  VELORNA_FUZZ_CHECK(lseek(in, 0, SEEK_SET) == 0);
  const int out = memfd_create("fuzz output", MFD_CLOEXEC);
  VELORNA_FUZZ_CHECK(out >= 0);
  LineCodec codec("fuzz", direction);
  struct Closer {
    int in;
    int out;
    ~Closer() {
      close(in);
      close(out);
    }
  } closer{in, out};
  {
    cli::Output output("/dev/fd/" + std::to_string(out));
    cli::TransformStream(in, output, codec, {direction, raw, "fuzz input", pieceSize});
    output.Commit();
  }
  std::string made(static_cast<std::size_t>(lseek(out, 0, SEEK_END)), '\0');
  VELORNA_FUZZ_CHECK(pread(out, made.data(), made.size(), 0) == static_cast<ssize_t>(made.size()));
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader reader(data, size);
  const std::uint8_t flags = reader.TakeByte();
  const bool raw = (flags & 1) != 0;
  const std::size_t pieceSize = cli::LineReader::kMinimumBufferSize + (flags >> 1);
  const std::string text = reader.TakeRest();

  // The splitter gives the model's lines under either rule, whole or in pieces, and they join back
  // to the very text.
  for (const bool rawRule : {false, true}) {
    const LineRule rule = rawRule ? LineRule::Raw : LineRule::Text;
    const std::vector<ModelLine> model = ModelSplit(text, rawRule);
    const std::vector<Line> split = SplitLines(text, rule);
    VELORNA_FUZZ_CHECK(SameLines(split, model));
    VELORNA_FUZZ_CHECK(JoinLines(split) == text);
    VELORNA_FUZZ_CHECK(SameLines(SplitInPieces(text, rule, 1 + (flags >> 1)), model));
  }

  const std::vector<ModelLine> lines = ModelStreamLines(text, raw);

  // Decoding anything as text keeps the lines and their breaks, since every byte comes out as a
  // visible character. (Raw output is bytes as they come, breaks too.)
  const std::string decodedAnything = Stream(text, Direction::Decode, raw, pieceSize);
  if (!raw) {
    VELORNA_FUZZ_CHECK(KeepsTheBreaksInTurn(decodedAnything, lines));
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
      Stream(text, Direction::Encode, raw, pieceSize);
    } catch (const ETextModel&) {
      refused = true;
    }
    VELORNA_FUZZ_CHECK(refused);
    return 0;
  }
  const std::string encoded = Stream(text, Direction::Encode, raw, pieceSize);
  VELORNA_FUZZ_CHECK(BreaksOf(ModelSplit(encoded, raw)) == BreaksOf(lines));
  VELORNA_FUZZ_CHECK(Stream(encoded, Direction::Decode, raw, pieceSize) == expected);
  return 0;
}
