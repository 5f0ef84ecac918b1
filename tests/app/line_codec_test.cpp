// SPDX-License-Identifier: MIT
// LineCodec: one keyed cipher for a whole run of lines, the 8-bit CFB state running from each line
// into the next, lines given whole or in pieces. The cipher lines below were computed by an
// independent implementation.
#include "app/line_codec.h"

#include <gtest/gtest.h>

#include <random>

#include "crypto/blowfish.h"
#include "crypto/sha1.h"
#include "tests/support/end_to_end_sessions.h"

namespace velorna {
namespace {

using test::kSessions;
using test::Session;

// Line by line on one codec, into one result buffer whatever it held before, as the product runs.
std::vector<std::string> RunLines(std::string_view passphrase, Direction direction,
                                  const std::vector<std::string>& lines) {
  LineCodec codec(passphrase, direction);
  std::vector<std::string> results;
  std::string result = "left over from an earlier line";
  for (const std::string& line : lines) {
    codec.Transform(line, result);
    results.push_back(result);
  }
  return results;
}

std::vector<std::string> Encode(const std::string& passphrase,
                                const std::vector<std::string>& lines) {
  return RunLines(passphrase, Direction::Encode, lines);
}
std::vector<std::string> Decode(const std::string& passphrase,
                                const std::vector<std::string>& lines) {
  return RunLines(passphrase, Direction::Decode, lines);
}

TEST(LineCodec, GivesTheKnownCipherLines) {
  for (const Session& session : kSessions) {
    SCOPED_TRACE("passphrase \"" + session.passphrase + "\"");
    EXPECT_EQ(Encode(session.passphrase, session.lines), session.cipherLines);
    EXPECT_EQ(Decode(session.passphrase, session.cipherLines), session.lines);
  }
}

TEST(LineCodec, AnEmptyListGivesAnEmptyList) {
  EXPECT_TRUE(Encode("segreto", {}).empty());
  EXPECT_TRUE(Decode("segreto", {}).empty());
}
TEST(LineCodec, AnEmptyLineLeavesTheStateAsItWas) {
  const std::vector<std::string> withEmpty = Encode("segreto", {"first line", "", "second line"});
  const std::vector<std::string> without = Encode("segreto", {"first line", "second line"});
  EXPECT_EQ(withEmpty[1], "");
  EXPECT_EQ(withEmpty[2], without[1]);
  // Decoding: a line of fewer than 4 characters gives nothing and moves nothing either.
  EXPECT_EQ(Decode("segreto", {without[0], "ab=", without[1]}),
            (std::vector<std::string>{"first line", "", "second line"}));
}

TEST(LineCodec, A3072ByteLineGivesExactly4096Characters) {
  std::mt19937 random(3072);
  std::string line(3072, '\0');
  for (char& c : line) c = static_cast<char>(random());
  const std::vector<std::string> encoded = Encode("segreto", {line});
  EXPECT_EQ(encoded[0].size(), 4096u);
  EXPECT_EQ(Decode("segreto", encoded)[0], line);
}

TEST(LineCodec, AVeryLongLineRoundTripsWhole) {
  std::mt19937 random(100000);
  std::string line(100000, '\0');
  for (char& c : line) c = static_cast<char>(random());
  const std::vector<std::string> encoded = Encode("segreto", {"before", line, "after"});
  EXPECT_EQ(encoded[1].size(), (100000u + 2) / 3 * 4);
  EXPECT_EQ(Decode("segreto", encoded), (std::vector<std::string>{"before", line, "after"}));
}

TEST(LineCodec, EqualLinesEncodeDifferently) {
  const std::vector<std::string> lines = {"the same line", "the same line"};
  const std::vector<std::string> encoded = Encode("segreto", lines);
  EXPECT_NE(encoded[0], encoded[1]);
  EXPECT_EQ(Decode("segreto", encoded), lines);
}

TEST(LineCodec, ALineDecodedOutOfContextLosesItsFirst8BytesOnly) {
  const std::string second = "0123456789abcdefghij";
  const std::vector<std::string> encoded = Encode("segreto", {"first line", second});
  const std::string alone = Decode("segreto", {encoded[1]})[0];
  ASSERT_EQ(alone.size(), second.size());
  EXPECT_NE(alone.substr(0, 8), second.substr(0, 8));
  EXPECT_EQ(alone.substr(8), second.substr(8));

  // After empty lines only, the state was still the initial one: the line comes back whole.
  const std::vector<std::string> afterEmpty = Encode("segreto", {"", "", second});
  EXPECT_EQ(Decode("segreto", {afterEmpty[2]})[0], second);
}

TEST(LineCodec, EachRunStartsAfreshFromThePassphrase) {
  const std::vector<std::string> lines = {"uno", "due"};
  EXPECT_EQ(Encode("segreto", lines), Encode("segreto", lines));
  EXPECT_EQ(Decode("segreto", Decode("segreto", Encode("segreto", Encode("segreto", lines)))),
            lines);
  EXPECT_NE(Decode("sbagliato", Encode("segreto", lines)), lines);
}

// The reused buffer, whatever it held, gives what the framework's own text operations give on one
// keyed cipher; over random lines, damaged cipher text included.
TEST(LineCodec, AgreesWithTheTextOperationsOfOneKeyedCipher) {
  std::mt19937 random(1252);
  const std::string base64 = "ABCXYZabcxyz0189+/= ?\xC3";
  for (const Direction direction : {Direction::Encode, Direction::Decode}) {
    std::vector<std::string> lines(200);
    for (std::string& line : lines) {
      line.resize(random() % 30);
      for (char& c : line) {
        c = direction == Direction::Encode ? static_cast<char>(random())
                                           : base64[random() % base64.size()];
      }
    }
    TBlowfish cipher;
    cipher.InitializeFromPassphrase("segreto", HashClassOf<TSha1>());
    std::vector<std::string> expected;
    for (const std::string& line : lines) {
      expected.push_back(direction == Direction::Encode ? cipher.EncryptText(line)
                                                        : cipher.DecryptText(line));
    }
    EXPECT_EQ(RunLines("segreto", direction, lines), expected);
  }
}

// Damaged cipher text of every kind the decoder has a rule for, and plain bytes.
std::vector<std::string> LinesToCut() {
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
  // Mostly alphabet with an outside character here and there, so that the decoder's slots matter.
  std::string base64 = Encode("segreto", {std::string(3000, 'x')})[0];
  for (std::size_t i = 7; i < base64.size(); i += 53) base64[i] = i % 2 ? '*' : '=';
  lines.push_back(base64);
  return lines;
}

// A line fed in pieces gives what the framework's text operation gives for the whole line, however
// it is cut: across Base64 groups, runs of the encoder, and lines.
TEST(LineCodec, EveryCutGivesWhatWholeLinesGive) {
  const std::vector<std::string> lines = LinesToCut();
  for (const Direction direction : {Direction::Encode, Direction::Decode}) {
    TBlowfish cipher;
    cipher.InitializeFromPassphrase("segreto", HashClassOf<TSha1>());
    std::vector<std::string> expected;
    for (const std::string& line : lines) {
      expected.push_back(direction == Direction::Encode ? cipher.EncryptText(line)
                                                        : cipher.DecryptText(line));
    }
    // Fixed piece sizes around a group's, then random ones.
    for (std::size_t cut = 0; cut <= 9; ++cut) {
      SCOPED_TRACE((direction == Direction::Encode ? "encode, cut " : "decode, cut ") +
                   std::to_string(cut));
      std::mt19937 random(static_cast<unsigned>(cut));
      LineCodec codec("segreto", direction);
      for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view rest = lines[i];
        std::string made;
        while (!rest.empty()) {
          const std::size_t size =
              std::min<std::size_t>(rest.size(), cut > 0 ? cut : 1 + random() % 40);
          codec.Feed(rest.substr(0, size), made);
          rest.remove_prefix(size);
        }
        codec.EndLine(made);
        ASSERT_EQ(made, expected[i]) << "line " << i;
      }
    }
  }
}

}  // namespace
}  // namespace velorna
