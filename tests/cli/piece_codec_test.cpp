// SPDX-License-Identifier: MIT
// Lines transformed a piece at a time give byte for byte what whole lines give: the codec under
// every way of cutting its lines, and the stream loop with buffers small enough that every piece
// boundary falls inside a character, a Base64 group or a CR LF.
#include "cli/piece_codec.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "app/line_codec.h"
#include "cli/line_stream.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/codec_lines.h"

namespace velorna::cli {
namespace {

const std::string kKey = "segreto";

// Damaged cipher text of every kind the decoder has a rule for, and plain bytes.
std::vector<std::string> Lines() {
  std::vector<std::string> lines = {"",
                                    "A",
                                    "AB",
                                    "ABC",
                                    "QUJD",
                                    "QQ==QUJD",
                                    "====",
                                    "?\?!!",
                                    "QU JD  x",
                                    "Q=J=",
                                    "QUJ=",
                                    "j+RGCxgUeXYJUw==",
                                    "j+RGC xgUeXYJUw",
                                    "\xFF\x00 \n"};
  std::mt19937 random(20);
  for (const std::size_t size : {1u, 2u, 3u, 4u, 5u, 97u, 5000u}) {
    std::string line(size, '\0');
    for (char& c : line) c = static_cast<char>(random());
    lines.push_back(line);
  }
  // Mostly alphabet with an outside character here and there, so that the slots matter.
  LineCodec encoder(kKey, Direction::Encode);
  std::string base64 = Transformed(encoder, std::string(3000, 'x'));
  for (std::size_t i = 7; i < base64.size(); i += 53) base64[i] = i % 2 ? '*' : '=';
  lines.push_back(base64);
  return lines;
}

TEST(PieceCodec, EveryCutGivesWhatWholeLinesGive) {
  const std::vector<std::string> lines = Lines();
  for (const Direction direction : {Direction::Encode, Direction::Decode}) {
    const std::vector<std::string> expected = CodecLines(kKey, direction, lines);
    // Fixed piece sizes around a group's, then random ones.
    for (std::size_t cut = 0; cut <= 9; ++cut) {
      SCOPED_TRACE((direction == Direction::Encode ? "encode, cut " : "decode, cut ") +
                   std::to_string(cut));
      std::mt19937 random(static_cast<unsigned>(cut));
      PieceCodec codec(kKey, direction);
      for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view rest = lines[i];
        std::string made;
        while (!rest.empty()) {
          const std::size_t size = std::min(rest.size(), cut > 0 ? cut : 1 + random() % 40);
          codec.Add(rest.substr(0, size), made);
          rest.remove_prefix(size);
        }
        codec.EndLine(made);
        ASSERT_EQ(made, expected[i]) << "line " << i;
      }
    }
  }
}

// The whole loop over a file, once with the default buffer and once with small ones.
std::string Transformed(const std::string& input, const StreamSettings& settings) {
  test::ScratchDirectory scratch;
  test::WriteFile(scratch.Path("in"), input);
  const int fd = open(scratch.Path("in").c_str(), O_RDONLY);
  {
    Output output(scratch.Path("out").string());
    output.Open();
    PieceCodec codec(kKey, settings.direction);
    TransformStream(fd, output, codec, settings);
    output.Commit();
  }
  close(fd);
  return test::ReadFile(scratch.Path("out"));
}

TEST(PieceCodec, TheStreamLoopGivesTheSameWithAnyBufferSize) {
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
