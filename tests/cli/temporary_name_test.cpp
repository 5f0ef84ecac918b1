// SPDX-License-Identifier: MIT
// The one rule for the name of -o's temporary file, on every system (this file runs on Linux and
// under Wine): beside the target, hidden, named after it, and short enough for its folder.
#include "cli/temporary_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace velorna::cli {
namespace {

TEST(TemporaryName, BesideTheTargetHiddenAndNamedAfterIt) {
  const struct {
    std::string file;
    std::string separators;
    std::string expected;
  } cases[] = {
      {"notes.txt", "/", ".notes.txt.velorna-abc123"},
      {"/home/ana/notes.txt", "/", "/home/ana/.notes.txt.velorna-abc123"},
      {"C:/Users/ana/notes.txt", "\\/:", "C:/Users/ana/.notes.txt.velorna-abc123"},
      {R"(\\?\C:\Users\notes.txt)", "\\/:", R"(\\?\C:\Users\.notes.txt.velorna-abc123)"},
      {"C:notes.txt", "\\/:", "C:.notes.txt.velorna-abc123"},
      // A backslash is a character of the name on POSIX.
      {R"(dir/a\b.txt)", "/", R"(dir/.a\b.txt.velorna-abc123)"},
  };
  for (const auto& [file, separators, expected] : cases) {
    EXPECT_EQ(TemporaryNameBeside(file, "abc123", separators, 255), expected) << file;
  }
}

TEST(TemporaryName, ALongNameIsCutToFitItsFolderBetweenCharacters) {
  const std::string folder = "/data/";
  // 'x' then two-byte characters: a cut at any length lands inside one of them half the time.
  for (std::size_t longest = 20; longest <= 40; ++longest) {
    std::string name = "x";
    for (int i = 0; i < 40; ++i) name += "\u00e9";
    const std::string made = TemporaryNameBeside(folder + name, "abc123", "/", longest);
    const std::string own = made.substr(folder.size());
    SCOPED_TRACE(longest);
    EXPECT_LE(own.size(), longest);
    EXPECT_TRUE(own.starts_with(".x")) << own;
    EXPECT_TRUE(own.ends_with(".velorna-abc123")) << own;
    const std::string kept = own.substr(2, own.size() - 2 - std::string(".velorna-abc123").size());
    EXPECT_EQ(kept.size() % 2, 0u) << "a character cut in half";
    for (std::size_t at = 0; at < kept.size(); at += 2) EXPECT_EQ(kept.substr(at, 2), "\u00e9");
  }
}

TEST(TemporaryName, UniqueLettersAreLettersAndDigitsThatDiffer) {
  std::set<std::string> drawn;
  for (int i = 0; i < 20; ++i) {
    const std::string letters = UniqueLetters();
    ASSERT_EQ(letters.size(), kUniqueLetters);
    EXPECT_EQ(letters.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos)
        << letters;
    drawn.insert(letters);
  }
  EXPECT_GT(drawn.size(), 15u);
}

// Every number a draw may give stands for a letter of the alphabet: its ends and everything
// between, met for certain rather than by chance among random draws.
TEST(TemporaryName, EveryDrawIsALetterOfTheAlphabet) {
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  EXPECT_EQ(UniqueLetters([](std::size_t) { return std::size_t{0}; }), "aaaaaa");
  EXPECT_EQ(UniqueLetters([](std::size_t last) { return last; }), "999999");
  // Each number in turn, from 0 up to the last the draw is asked for, then again.
  std::size_t next = 0;
  const Draw inTurn = [&next](std::size_t last) { return next++ % (last + 1); };
  std::string met;
  while (met.size() < 2 * alphabet.size()) met += UniqueLetters(inTurn);
  EXPECT_EQ(met.find_first_not_of(alphabet), std::string::npos) << ::testing::PrintToString(met);
  EXPECT_EQ(std::set<char>(met.begin(), met.end()),
            std::set<char>(alphabet.begin(), alphabet.end()));
}

}  // namespace
}  // namespace velorna::cli
