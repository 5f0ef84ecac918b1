// SPDX-License-Identifier: MIT
// The stream loop gives the same with buffers small enough that every piece boundary falls inside
// a character, a Base64 group or a CR LF as with its default buffer.
#include "cli/line_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/line_codec.h"
#include "tests/cli/cli_runner.h"

namespace velorna::cli {
namespace {

const std::string kKey = "segreto";

// The whole loop over a file, once with the default buffer and once with small ones.
std::string Transformed(const std::string& input, const StreamSettings& settings) {
  test::ScratchDirectory scratch;
  test::WriteFile(scratch.Path("in"), input);
  const int fd = open(scratch.Path("in").c_str(), O_RDONLY);
  {
    Output output(scratch.Path("out").string());
    output.Open();
    LineCodec codec(kKey, settings.direction);
    TransformStream(fd, output, codec, settings);
    output.Commit();
  }
  close(fd);
  return test::ReadFile(scratch.Path("out"));
}

TEST(LineStream, TheStreamLoopGivesTheSameWithAnyBufferSize) {
  const std::string text = "\xEF\xBB\xBFperch\u00E9 \u20AC\u2014\r\n\r\n" + std::string(50, 'x') +
                           "\u00E8\r\n\u20AC\u20AC\u20AC\u20AC\n\r\r\nlast \u00E9";
  std::string bytes;
  for (int i = 0; i < 600; ++i) bytes += static_cast<char>(i * 7 % 256);
  for (const bool raw : {false, true}) {
    const std::string plain = raw ? bytes : text;
    StreamSettings encode{Direction::Encode, raw, "test"};
    const std::string cipher = Transformed(plain, encode);
    // Damaged cipher text, with characters of several bytes and invalid UTF-8 in it.
    std::string damaged = cipher;
    damaged.insert(damaged.size() / 2, "\u00E9\u4E2D\xC3 \xE2\x82");
    StreamSettings decode{Direction::Decode, raw, "test"};
    for (std::size_t size = LineReader::kMinimumBufferSize; size <= 13; ++size) {
      SCOPED_TRACE(std::string(raw ? "raw" : "text") + ", buffer of " + std::to_string(size));
      encode.pieceSize = decode.pieceSize = size;
      EXPECT_EQ(Transformed(plain, encode), cipher);
      decode.pieceSize = LineReader::kDefaultBufferSize;
      const std::string expected = Transformed(damaged, decode);
      decode.pieceSize = size;
      EXPECT_EQ(Transformed(damaged, decode), expected);
    }
  }
}

}  // namespace
}  // namespace velorna::cli
