// SPDX-License-Identifier: MIT
// One passphrase rule for every way in: what the window's passphrase box keeps of a pasted
// passphrase is what velorna-cli takes from each of its sources, and what the box (or the encode
// command under an empty one) refuses, velorna-cli refuses for the same reason. Taken, both give
// the same key: the same cipher text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/encode_guard.h"
#include "app/line_codec.h"
#include "app/passphrase_key.h"
#include "app/passphrase_rule.h"
#include "app/transform_lines.h"
#include "app/utf16.h"
#include "tests/cli/cli_runner.h"

namespace velorna::test {
namespace {

// What a window makes of "ciao" under the passphrase pasted into its box and CODIFICA pressed,
// or the part of velorna-cli's message that names why the window would not encode.
struct WindowOutcome {
  std::string cipherText;
  std::string refusal;
};

WindowOutcome InTheWindow(const std::u16string& pasted) {
  SecretU16String box(pasted.begin(), pasted.end());
  if (!TakePassphrasePiece(box)) return {"", "every character has a Windows-1252 byte"};
  EncodeGuard guard;
  if (guard.Next(box.size()) == EncodeStep::kRefuseEmptyPassphrase) {
    return {"", "the passphrase is empty"};
  }
  EXPECT_TRUE(guard.Confirm(box, box));
  const std::optional<std::u16string> cipher =
      TransformLines(u"ciao\n", PassphraseKey(box), Direction::Encode);
  return {Utf16ToUtf8(*cipher), ""};
}

struct Source {
  const char* name;
  std::optional<CliResult> result;  // none for a passphrase the source cannot carry
};

// `asksAgain`: the terminal is to ask a second time, as it does for a passphrase it takes.
std::vector<Source> ThroughEverySource(const std::string& passphrase, bool asksAgain) {
  ScratchDirectory scratch;
  WriteFile(scratch.Path("plain.txt"), "ciao\n");
  WriteFile(scratch.Path("passphrase.txt"), passphrase + "\n");
  std::vector<Source> sources;
  // An environment ends its values at a NUL.
  if (passphrase.find('\0') == std::string::npos) {
    sources.push_back(
        {"--passphrase-env",
         RunCli({{"encode", "--passphrase-env", "VP"}, "ciao\n", {"VP=" + passphrase}})});
  }
  sources.push_back(
      {"--passphrase-file",
       RunCli({{"encode", "--passphrase-file", scratch.Path("passphrase.txt")}, "ciao\n"})});
  sources.push_back(
      {"--passphrase-fd",
       RunCli({{"encode", "--passphrase-fd", "3"}, "ciao\n", {}, passphrase + "\n"})});
  // At a terminal a CR or LF typed is Enter, which ends the line.
  if (passphrase.find_first_of("\r\n") == std::string::npos) {
    std::vector<Typing> steps = {{"Passphrase: ", passphrase + "\n"}};
    if (asksAgain) steps.push_back({"Again: ", passphrase + "\n"});
    std::string screen;
    sources.push_back(
        {"the terminal", RunCliOnTerminal({{"encode", scratch.Path("plain.txt")}}, steps, screen)});
  }
  return sources;
}

TEST(PassphraseSources, EverySourceTakesWhatTheWindowsBoxTakes) {
  std::u16string veryLong;
  while (veryLong.size() < 3000) veryLong += u"Lungo \u20AC\u00C9 ";
  const struct {
    const char* name;
    std::u16string passphrase;
  } cases[] = {
      {"a tab, as pasted", u"seg\treto"},
      {"a NUL", std::u16string(u"seg\0reto", 8)},
      {"a line separator ends it", u"segreto\u2028dopo"},
      {"a paragraph separator ends it", u"segreto\u2029dopo"},
      {"the euro sign", u"\u20ACuro"},
      {"a Cyrillic letter: no Windows-1252 byte", u"\u043Fароль"},
      {"a byte-order mark in it: no Windows-1252 byte", u"seg\uFEFFreto"},
      {"capitals, Windows-1252 ones too", u"SEGRETO \u00C9\u0160\u0178"},
      {"what follows a break is not looked at", u"segreto\r\u043F"},
      {"empty", u""},
      {"a break first: empty", u"\rsegreto"},
      {"a very long one", veryLong},
  };
  for (const auto& [name, passphrase] : cases) {
    SCOPED_TRACE(name);
    const WindowOutcome window = InTheWindow(passphrase);
    for (const Source& source :
         ThroughEverySource(Utf16ToUtf8(passphrase), window.refusal.empty())) {
      if (!source.result) continue;
      SCOPED_TRACE(source.name);
      const CliResult& result = *source.result;
      if (window.refusal.empty()) {
        EXPECT_EQ(result.status, 0) << result.error;
        EXPECT_EQ(result.output, window.cipherText);
      } else {
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, "");
        EXPECT_NE(result.error.find(window.refusal), std::string::npos) << result.error;
      }
    }
  }
}

}  // namespace
}  // namespace velorna::test
