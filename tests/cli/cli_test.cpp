// SPDX-License-Identifier: MIT
// velorna-cli as a user runs it: the real executable, its streams, files and exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "cli/options.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/line_list.h"

namespace velorna::test {
namespace {

namespace fs = std::filesystem;

// Runs the real program in child processes and pins down its output, error text and exit status,
// largely against one known pair of plain text and ciphertext. Most tests build a CliCall,
// directly or through Invoke, hand it to RunCli and compare the CliResult; the prompt test goes
// through RunCliOnTerminal, and the two pipeline tests let /bin/sh start the program. A test that
// needs files makes its own ScratchDirectory, so the tests share no state beyond the constants
// here and depend on no order among themselves.
const std::string kText = "ciao mondo\n\nriga due\nciao mondo\n";
const std::string kCipherText = "j+RGCxgUeXYJUw==\n\nxGKAm4DwzxU=\ncILpJinuI5lYTA==\n";
const std::vector<std::string> kPassphraseEnv = {"VP=segreto"};

// An environment given here replaces kPassphraseEnv instead of adding to it, so a caller that
// still wants VP must pass it again. Descriptor 3 stays closed; a test that needs it builds its
// CliCall itself.
CliResult Invoke(std::vector<std::string> arguments, std::string input = "",
                 std::vector<std::string> environment = kPassphraseEnv) {
  return RunCli({std::move(arguments), std::move(input), std::move(environment), std::nullopt});
}

// Exactly one line break is allowed in the whole error text, so a second message, or a file name
// printed with a raw line break, fails here. The message is only searched for, which lets callers
// give just the part that matters.
void ExpectOneErrorLine(const CliResult& result, int status, const std::string& message) {
  EXPECT_EQ(result.status, status);
  EXPECT_TRUE(result.error.starts_with("velorna-cli: ")) << result.error;
  EXPECT_EQ(std::count(result.error.begin(), result.error.end(), '\n'), 1) << result.error;
  EXPECT_NE(result.error.find(message), std::string::npos) << result.error;
}

TEST(Cli, EncodesTheKnownLinesAndDecodesThemBack) {
  const CliResult encoded = Invoke({"encode", "--passphrase-env", "VP"}, kText);
  EXPECT_EQ(encoded.status, 0) << encoded.error;
  EXPECT_EQ(encoded.output, kCipherText);
  // A successful run has to be silent on standard error, not merely exit with 0.
  EXPECT_EQ(encoded.error, "");
  const CliResult decoded = Invoke({"decode", "--passphrase-env", "VP"}, kCipherText);
  EXPECT_EQ(decoded.status, 0) << decoded.error;
  EXPECT_EQ(decoded.output, kText);
}

TEST(Cli, FilesRoundTripKeepingEveryLineBreak) {
  // Breaks are data here: LF, CR LF, both in one text, a last line without one, nothing at all,
  // and texts made of breaks alone. With both modes that makes 9 x 2 = 18 round trips.
  const std::string texts[] = {
      kText,
      "uno\r\ndue\r\n\r\ntre\r\n",
      "no final break\nlast",
      "crlf, then none\r\nlast",
      "mixed\r\nbreaks\nhere\r\n",
      "",
      "\n",
      "\r\n\r\n",
      "perch\u00E9 l'\u00E8 cos\u00EC \u2014 \u20AC 5\ttab\n",
  };
  for (const bool raw : {false, true}) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(::testing::PrintToString(text) + (raw ? " raw" : " text"));
      // Made anew for each round, so cipher.txt never exists beforehand and a run that wrote
      // nothing cannot pass on the file of the round before.
      ScratchDirectory scratch;
      WriteFile(scratch.Path("plain.txt"), text);
      // Encoding goes to a file through -o and decoding to standard output, so one round trip
      // covers both ways of writing.
      std::vector<std::string> encode = {
          "encode", scratch.Path("plain.txt"), "-o", scratch.Path("cipher.txt"), "--passphrase-env",
          "VP"};
      std::vector<std::string> decode = {"decode", scratch.Path("cipher.txt"), "--passphrase-env",
                                         "VP"};
      if (raw) {
        encode.push_back("--raw");
        decode.push_back("--raw");
      }

      const CliResult encoded = Invoke(encode);
      // Stops the test here, because the steps below read the file this run should have made.
      ASSERT_EQ(encoded.status, 0) << encoded.error;
      EXPECT_EQ(encoded.output, "");
      const std::string cipherText = ReadFile(scratch.Path("cipher.txt"));
      // Only the breaks of the ciphertext are compared, since its content has no known value for
      // these texts; the decoding below proves the content.
      EXPECT_EQ(BreaksOf(cipherText), BreaksOf(text));
      const CliResult decoded = Invoke(decode);
      ASSERT_EQ(decoded.status, 0) << decoded.error;
      EXPECT_EQ(decoded.output, text);
    }
  }
}

TEST(Cli, DashMeansTheStandardStreams) {
  // The first dash stands where an input file name would, the second is the value of -o; neither
  // may be taken as a file called "-".
  const CliResult result = Invoke({"encode", "-", "-o", "-", "--passphrase-env", "VP"}, kText);
  EXPECT_EQ(result.status, 0) << result.error;
  EXPECT_EQ(result.output, kCipherText);
}

std::string BytesFrom(int first, int last, char skip) {
  std::string bytes;
  // The counter is an int because a char could never get past 0xFF, and the loop includes `last`.
  // Both sides of the comparison are char, so it also holds for values from 0x80 up where char is
  // signed.
  for (int value = first; value <= last; ++value) {
    if (static_cast<char>(value) != skip) bytes += static_cast<char>(value);
  }
  return bytes;
}

TEST(Cli, RawPassesEveryByteThrough) {
  // Each of the 256 byte values occurs once: 128 high bytes, the one line break, then the 127 low
  // bytes left without it. '\n' is skipped in the low half so that it stands only where the text
  // is meant to break. The zero byte survives because std::string joins by length.
  const std::string bytes = BytesFrom(0x80, 0xFF, '\n') + "\n" + BytesFrom(0x00, 0x7F, '\n');
  const CliResult encoded = Invoke({"encode", "--raw", "--passphrase-env", "VP"}, bytes);
  ASSERT_EQ(encoded.status, 0) << encoded.error;
  const CliResult decoded = Invoke({"decode", "--raw", "--passphrase-env", "VP"}, encoded.output);
  ASSERT_EQ(decoded.status, 0) << decoded.error;
  EXPECT_EQ(decoded.output, bytes);
}

// Text mode ciphers a line's Windows-1252 bytes, so it agrees with raw mode on those bytes, and
// decoded bytes that would break the line come out as control pictures that re-encode alike.
TEST(Cli, TextModeCiphersTheWindowsBytes) {
  // Byte 0xE9 is é in Windows-1252, and 0x01 and 0x7F have the control pictures U+2401 and U+2421.
  // The raw input here and the UTF-8 input of the next run are therefore the same bytes once
  // converted, and must give the same ciphertext.
  const CliResult raw =
      Invoke({"encode", "--raw", "--passphrase-env", "VP"}, "perch\xE9 \x01\x7F\n");
  const CliResult text = Invoke({"encode", "--passphrase-env", "VP"}, "perch\u00E9 \u2401\u2421\n");
  ASSERT_EQ(raw.status, 0) << raw.error;
  EXPECT_EQ(text.output, raw.output);
  // Decodes the raw run's ciphertext in text mode, so the pictures have to come from the decoder
  // and not from what was typed.
  const CliResult decoded = Invoke({"decode", "--passphrase-env", "VP"}, raw.output);
  EXPECT_EQ(decoded.output, "perch\u00E9 \u2401\u2421\n");
}

TEST(Cli, EveryPassphraseSourceGivesTheSameKey) {
  ScratchDirectory scratch;
  // A second line is there to show that reading ends at the first break; were it taken in, the key
  // and the output would differ.
  WriteFile(scratch.Path("first-line"), "segreto\nnot the passphrase\n");
  WriteFile(scratch.Path("crlf"), "segreto\r\n");
  WriteFile(scratch.Path("no-break"), "segreto");
  // As Windows' Notepad saves it: UTF-8 with a mark, or "Unicode" (UTF-16 with its mark).
  using namespace std::string_literals;
  WriteFile(scratch.Path("utf8-mark"), "\xEF\xBB\xBFSegreto\r\n");
  // The s suffix keeps the zero bytes; without it the string would end at the first one. Low byte
  // first, "s\0" is one letter, and the final "x\0" begins a second line that must not join the
  // passphrase. The big-endian file below has no line break at all.
  WriteFile(scratch.Path("utf16le"), "\xFF\xFEs\0e\0g\0r\0e\0t\0o\0\r\0\n\0x\0"s);
  WriteFile(scratch.Path("utf16be"), "\xFE\xFF\0s\0e\0g\0r\0e\0t\0o"s);
  // A pipe takes back nothing read past the passphrase's line: what is written in one piece
  // arrives in one piece, and the text after the line must still be read as the text.
  CliCall pipe = {{"encode", "--passphrase-fd", "0"}, "segreto\n" + kText};
  // The function does nothing, but setting it is what makes standard input a pipe.
  pipe.whileRunning = [](pid_t, int) {};
  struct Source {
    const char* name;
    CliCall call;
  };
  // Every case must arrive at kCipherText, which proves both the key and, where descriptor 0
  // carries the two, that the text starts right after the passphrase's line. Cases without an
  // environment of their own run with VP unset, so the file or descriptor named is the only
  // source.
  const Source sources[] = {
      {"environment", {{"encode", "--passphrase-env", "VP"}, kText, {"VP=segreto"}, {}}},
      {"capitals are lower-cased", {{"encode", "--passphrase-env=VP"}, kText, {"VP=SeGrEtO"}, {}}},
      {"file, first line", {{"encode", "--passphrase-file", scratch.Path("first-line")}, kText}},
      {"file with CR LF", {{"encode", "--passphrase-file", scratch.Path("crlf")}, kText}},
      {"file without a break", {{"encode", "--passphrase-file", scratch.Path("no-break")}, kText}},
      {"file with a UTF-8 mark",
       {{"encode", "--passphrase-file", scratch.Path("utf8-mark")}, kText}},
      {"file in UTF-16 LE", {{"encode", "--passphrase-file", scratch.Path("utf16le")}, kText}},
      {"file in UTF-16 BE", {{"encode", "--passphrase-file", scratch.Path("utf16be")}, kText}},
      {"descriptor 3", {{"encode", "--passphrase-fd", "3"}, kText, {}, "segreto\nrest\n"}},
      {"descriptor 0, then the text", {{"encode", "--passphrase-fd", "0"}, "segreto\n" + kText}},
      {"descriptor 0 on a pipe, then the text, in one piece", pipe},
  };
  for (const Source& source : sources) {
    SCOPED_TRACE(source.name);
    // RunCli is called directly because Invoke would put VP into the environment and could not
    // open descriptor 3.
    const CliResult result = RunCli(source.call);
    EXPECT_EQ(result.status, 0) << result.error;
    EXPECT_EQ(result.output, kCipherText);
  }
}

// Text as Windows' editors save it: UTF-8 with a mark, or UTF-16 with its mark in either order;
// every line break stays the one the text had. --raw takes the bytes as they are.
TEST(Cli, TextInputIsReadAsItsEditorSavedIt) {
  using namespace std::string_literals;
  // The marks are kept apart from the text for a reason: the text begins with c, a hexadecimal
  // digit, and "\xFEc" would be read as one escape. The s suffix on the last piece covers the
  // whole joined literal, zero bytes included.
  const struct {
    const char* name;
    std::string input;
  } inputs[] = {
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + kText},
      {"UTF-16 LE",
       "\xFF\xFE"
       "c\0i\0a\0o\0 \0m\0o\0n\0d\0o\0\n\0\n\0r\0i\0g\0a\0 \0d\0u\0e\0\n\0"
       "c\0i\0a\0o\0 \0m\0o\0n\0d\0o\0\n\0"s},
      {"UTF-16 BE",
       "\xFE\xFF\0c\0i\0a\0o\0 \0m\0o\0n\0d\0o\0\n\0\n\0r\0i\0g\0a\0 \0d\0u\0e\0\n"
       "\0c\0i\0a\0o\0 \0m\0o\0n\0d\0o\0\n"s},
  };
  for (const auto& [name, input] : inputs) {
    SCOPED_TRACE(name);
    const CliResult result = Invoke({"encode", "--passphrase-env", "VP"}, input);
    EXPECT_EQ(result.status, 0) << result.error;
    EXPECT_EQ(result.output, kCipherText);
  }
  // With --raw the two mark bytes are ordinary data: they are ciphered with the first line and
  // come back in front of it, and the rest is not taken for UTF-16.
  const CliResult raw = Invoke({"encode", "--raw", "--passphrase-env", "VP"}, "\xFF\xFE" + kText);
  const CliResult back = Invoke({"decode", "--raw", "--passphrase-env", "VP"}, raw.output);
  EXPECT_EQ(back.output, "\xFF\xFE" + kText);
}

// At the terminal the passphrase never shows: not as typed, and not after a stop (Ctrl+Z) at the
// prompt, which asks again from the start. Encoding asks twice, since a typing error there would
// lose the text for good.
TEST(Cli, AsksOnTheTerminalWithoutEcho) {
  ScratchDirectory scratch;
  WriteFile(scratch.Path("plain.txt"), kText);
  WriteFile(scratch.Path("cipher.txt"), kCipherText);
  const std::vector<std::string> encode = {"encode", scratch.Path("plain.txt")};
  // Sessions that should succeed leave `error` at its default, and the search for it below then
  // matches whatever was printed.
  struct Session {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<Typing> steps;
    int status;
    std::string output;
    std::string error = {};
  };
  // SEGRETO in capitals gives the same key as segreto, so kCipherText is the expected output.
  // SEGRETTO is one letter longer and SEGRETA is equally long, so comparing lengths alone would
  // not pass both refusals. In the last session \x1A is Ctrl+Z, and the SEG typed before it has to
  // be dropped: a key made from SEGSEGRETO would give other output.
  const Session sessions[] = {
      {"encode asks twice",
       encode,
       {{"Passphrase: ", "SEGRETO\n"}, {"Again: ", "SEGRETO\n"}},
       0,
       kCipherText},
      {"encode refuses two different passphrases",
       encode,
       {{"Passphrase: ", "SEGRETO\n"}, {"Again: ", "SEGRETTO\n"}},
       1,
       "",
       "the two passphrases typed differ"},
      // Compared by the key, as the windows compare the second entry: the key lower-cases.
      {"encode takes the same passphrase in other capitals",
       encode,
       {{"Passphrase: ", "SEGRETO\n"}, {"Again: ", "segreto\n"}},
       0,
       kCipherText},
      {"encode refuses a typing error of the same length",
       encode,
       {{"Passphrase: ", "SEGRETO\n"}, {"Again: ", "SEGRETA\n"}},
       1,
       "",
       "the two passphrases typed differ"},
      {"decode asks once",
       {"decode", scratch.Path("cipher.txt")},
       {{"Passphrase: ", "SEGRETO\n"}},
       0,
       kText},
      // Typed ahead, the second line waits for the second prompt.
      {"both lines typed at once",
       encode,
       {{"Passphrase: ", "SEGRETO\nSEGRETO\n"}},
       0,
       kCipherText},
      {"a stop at the prompt asks again with echo off",
       encode,
       {{"Passphrase: ", "SEG\x1A"}, {"Passphrase: ", "SEGRETO\n"}, {"Again: ", "SEGRETO\n"}},
       0,
       kCipherText},
  };
  for (const Session& session : sessions) {
    SCOPED_TRACE(session.name);
    std::string screen;
    // No passphrase option and no environment are given, which leaves the terminal as the source.
    // The text comes from a file because standard input is the terminal.
    const CliResult result = RunCliOnTerminal({session.arguments}, session.steps, screen);
    EXPECT_EQ(result.status, session.status) << result.error;
    EXPECT_EQ(result.output, session.output);
    EXPECT_NE(result.error.find(session.error), std::string::npos) << result.error;
    EXPECT_NE(screen.find("Passphrase: "), std::string::npos) << screen;
    // Every session's first entry starts with SEG, so even the part typed before the stop is
    // caught if it is echoed.
    EXPECT_EQ(screen.find("SEG"), std::string::npos) << "the passphrase was echoed: " << screen;
  }
}

// --raw is about the data only: the passphrase is always UTF-8 text made into Windows-1252 bytes
// and lower-cased with the Windows capitals, so every spelling below is one key.
TEST(Cli, ThePassphraseIsLowerCasedAsWindowsBytesInEveryMode) {
  std::vector<std::string> outputs;
  // Capital É is byte 0xC9 in Windows-1252 and small é is 0xE9. Lower-casing only A to Z would
  // leave two different keys.
  for (const char* passphrase : {"VP=PERCH\u00C9", "VP=perch\u00E9"}) {
    for (const bool raw : {false, true}) {
      std::vector<std::string> arguments = {"encode", "--passphrase-env", "VP"};
      if (raw) arguments.push_back("--raw");
      const CliResult result = Invoke(arguments, kText, {passphrase});
      ASSERT_EQ(result.status, 0) << result.error;
      outputs.push_back(result.output);
    }
  }
  // kText is plain ASCII, so both modes cipher the same bytes and all four outputs can be compared
  // directly.
  for (const std::string& output : outputs) EXPECT_EQ(output, outputs[0]);
  // Guards against the four outputs agreeing merely because the passphrase had no effect.
  EXPECT_NE(outputs[0], kCipherText);
}

TEST(Cli, DecodingWhatIsNotBase64IsNoError) {
  const CliResult result =
      Invoke({"decode", "--passphrase-env", "VP"}, "not Base64 at all!\n\u4E2D?\n");
  EXPECT_EQ(result.status, 0) << result.error;
  // Only the number of lines is fixed, two in and two out; what such lines decode to is left open.
  EXPECT_EQ(SplitLines(result.output).size(), 2u);
}

TEST(Cli, SelfTestHelpAndVersion) {
  const CliResult selfTest = Invoke({"selftest"});
  EXPECT_EQ(selfTest.status, 0);
  EXPECT_EQ(selfTest.output, "Blowfish: passed\nSHA1: passed\n");
  const CliResult help = Invoke({"--help"});
  EXPECT_EQ(help.status, 0);
  // Pinned as a literal as well, since the comparison with UsageText() alone would accept whatever
  // that function returns.
  EXPECT_TRUE(help.output.starts_with("Usage: velorna-cli encode [FILE] [options]\n"));
  EXPECT_EQ(help.output, cli::UsageText());
  const CliResult version = Invoke({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.output.starts_with("velorna-cli ")) << version.output;
}

// One row of the table below. `beforeAnyOutput` is true when the failure must come before anything
// reaches standard output; it is false for errors found in a later line of the text, where the
// output is not checked.
struct Failure {
  const char* name;
  CliCall call;
  int status;
  std::string message;
  bool beforeAnyOutput = true;
};

TEST(Cli, FailuresGiveOneLineAndTheirExitStatus) {
  ScratchDirectory scratch;
  const std::string missing = scratch.Path("missing.txt");
  const Failure failures[] = {
      {"no command", {{}}, 2, "missing command"},
      {"unknown command", {{"scramble"}}, 2, "unknown command 'scramble'"},
      {"unknown option",
       {{"encode", "--frobnicate"}, "", kPassphraseEnv},
       2,
       "unknown option '--frobnicate'"},
      {"two inputs", {{"encode", "a", "b"}}, 2, "more than one input file"},
      {"two passphrase sources",
       {{"encode", "--passphrase-env", "VP", "--passphrase-fd", "3"}},
       2,
       "give only one of --passphrase-env, --passphrase-file and --passphrase-fd"},
      {"passphrase on the command line",
       {{"encode", "--passphrase", "segreto"}},
       2,
       "never taken from the command line"},
      {"bad descriptor number",
       {{"encode", "--passphrase-fd", "three"}},
       2,
       "--passphrase-fd needs a descriptor number"},
      {"option without its value",
       {{"encode", "--passphrase-env", "VP", "-o"}},
       2,
       "-o needs a value"},
      {"selftest with an argument", {{"selftest", "now"}}, 2, "'selftest' takes no arguments"},
      {"no passphrase and no terminal",
       {{"encode"}, kText},
       1,
       "no passphrase: there is no terminal to ask on; give it with --passphrase-env VAR, "
       "--passphrase-file F or --passphrase-fd N"},
      {"missing input file",
       {{"encode", missing, "--passphrase-env", "VP"}, "", kPassphraseEnv},
       1,
       "cannot read " + missing + ": No such file or directory"},
      {"a file name with a line break is quoted, as a shell reads it back",
       {{"encode", "no\nsuch.txt", "--passphrase-env", "VP"}, "", kPassphraseEnv},
       1,
       "cannot read 'no'$'\\n''such.txt': No such file or directory"},
      {"input is a directory",
       {{"encode", scratch.Root(), "--passphrase-env", "VP"}, "", kPassphraseEnv},
       1,
       "it is a directory"},
      {"output in a missing directory",
       {{"encode", "-o", scratch.Path("none/out.txt"), "--passphrase-env", "VP"},
        kText,
        kPassphraseEnv},
       1,
       "cannot write " + scratch.Path("none/out.txt").string()},
      {"variable not set",
       {{"encode", "--passphrase-env", "NOPE"}, kText},
       1,
       "environment variable NOPE is not set"},
      {"passphrase file missing",
       {{"encode", "--passphrase-file", missing}, kText},
       1,
       "cannot open passphrase file " + missing},
      {"passphrase file is a directory",
       {{"encode", "--passphrase-file", scratch.Root()}, kText},
       1,
       "cannot open passphrase file " + scratch.Root().string() + ": it is a directory"},
      {"descriptor not open",
       {{"encode", "--passphrase-fd", "7"}, kText},
       1,
       "descriptor 7 is not open"},
      {"passphrase without Windows-1252 bytes",
       {{"encode", "--passphrase-env", "VP"}, kText, {"VP=\u4E2D\u6587"}},
       1,
       "the passphrase must be UTF-8 text whose every character has a Windows-1252 byte"},
      {"output name empty (an unset variable)",
       {{"decode", "-o", "", "--passphrase-env", "VP"}, kCipherText, kPassphraseEnv},
       2,
       "-o needs a value, not an empty one"},
      {"input name empty", {{"encode", ""}}, 2, "the input file name '' is empty"},
      {"passphrase file name empty",
       {{"encode", "--passphrase-file="}},
       2,
       "--passphrase-file needs a value, not an empty one"},
      {"invalid UTF-8",
       {{"encode", "--passphrase-env", "VP"}, "fine\nnot \xE9 UTF-8\n", kPassphraseEnv},
       1,
       "line 2: invalid UTF-8 at byte 5",
       false},
      {"character without a byte",
       {{"encode", "--passphrase-env", "VP"}, "uno\ndue\nciao \u4E2D\u6587\n", kPassphraseEnv},
       1,
       "line 3: character U+4E2D has no Windows-1252 byte",
       false},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.name);
    const CliResult result = RunCli(failure.call);
    ExpectOneErrorLine(result, failure.status, failure.message);
    if (failure.beforeAnyOutput) {
      EXPECT_EQ(result.output, "");
    }
  }
}

TEST(Cli, OutputFileIsReplacedOnlyOnSuccess) {
  ScratchDirectory scratch;
  const fs::path target = scratch.Path("out.txt");
  WriteFile(target, "the old contents\n");
  // Mode 0640, which differs from the 0644 a new file gets under the common mask 022, so the check
  // at the end can tell kept permissions from default ones.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const auto encodeInto = [&](const std::string& input, std::vector<std::string> environment) {
    return RunCli({{"encode", "-o", target, "--passphrase-env", "VP"}, input, environment});
  };

  // Two good lines come before the bad one, so the failure happens when there is already output
  // that could have reached the file.
  const CliResult badLine = encodeInto("uno\ndue\n\u4E2D\n", kPassphraseEnv);
  ExpectOneErrorLine(badLine, 1, "line 3");
  const CliResult noPassphrase = encodeInto(kText, {});
  ExpectOneErrorLine(noPassphrase, 1, "environment variable VP is not set");
  // Checked once after both failures: neither the bad line nor the unset variable may have changed
  // the file.
  EXPECT_EQ(ReadFile(target), "the old contents\n");
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Root()), fs::directory_iterator()), 1);

  // The same command on the same target, now with good input, shows that the earlier refusals left
  // nothing behind that blocks a later run.
  const CliResult success = encodeInto(kText, kPassphraseEnv);
  EXPECT_EQ(success.status, 0) << success.error;
  EXPECT_EQ(ReadFile(target), kCipherText);
  // Masked with perms::all so that only the mode bits are compared; a replacement has to take over
  // the old file's mode.
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // One entry again, out.txt itself: a temporary file must be gone after success too.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Root()), fs::directory_iterator()), 1);
}

TEST(Cli, AMissingInputFailsBeforeTheOutputFileIsTouched) {
  ScratchDirectory scratch;
  const CliResult result = Invoke({"encode", scratch.Path("missing.txt"), "-o",
                                   scratch.Path("out.txt"), "--passphrase-env", "VP"});
  ExpectOneErrorLine(result, 1, "No such file or directory");
  // Not even an empty out.txt may appear, so the input has to be opened before the output is
  // created.
  EXPECT_FALSE(fs::exists(scratch.Path("out.txt")));
}

// A filter whose reader leaves early (`| head`) ends as filters do: by SIGPIPE, quietly; and a
// program started with SIGPIPE ignored says so once, with status 1. The shell gives the status.
TEST(Cli, AReaderThatLeavesEndsItAsAFilter) {
  ScratchDirectory scratch;
  std::string lines;
  // 100000 lines of 11 bytes are 1.1 MB, and Base64 makes the output larger still. That is far
  // more than a Linux pipe holds by default (64 KiB), so the program is still writing when head
  // leaves; a short text could fit in the pipe and end with status 0.
  for (int i = 0; i < 100000; ++i) lines += "ciao mondo\n";
  WriteFile(scratch.Path("in.txt"), lines);
  // The status goes to a file because a pipeline reports that of its last command, here head. Each
  // redirection empties its file first, so the second round does not see the results of the first.
  const std::string run = "VP=segreto " VELORNA_CLI_PATH " encode --passphrase-env VP < " +
                          scratch.Path("in.txt").string() + " 2> " + scratch.Path("err").string() +
                          "; echo $? > " + scratch.Path("status").string();
  for (const bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE as it comes");
    // An ignored signal stays ignored in the programs a shell starts, which is how the trap
    // reaches velorna-cli. The braces put the trap, the run and the echo on the same side of the
    // pipe.
    const std::string command = "{ " + std::string(ignored ? "trap '' PIPE; " : "trap - PIPE; ") +
                                run + "; } | head -c 100 > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);  // through /bin/sh
    if (ignored) {
      EXPECT_EQ(ReadFile(scratch.Path("status")), "1\n");
      EXPECT_EQ(ReadFile(scratch.Path("err")),
                "velorna-cli: cannot write the output: Broken pipe\n");
    } else {
      // A shell reports death by a signal as 128 plus its number, and SIGPIPE is 13: 128 + 13 =
      // 141. In the other round the write fails instead, and the program itself chooses status 1.
      EXPECT_EQ(ReadFile(scratch.Path("status")), "141\n");
      EXPECT_EQ(ReadFile(scratch.Path("err")), "");
    }
  }
}

// -o /dev/stdout on a pipe writes to the pipe itself (it tried to make a file beside
// "/proc/self/fd/pipe:[N]" and failed).
TEST(Cli, OutputNamedAsStandardOutputGoesDownThePipe) {
  ScratchDirectory scratch;
  WriteFile(scratch.Path("in.txt"), kText);
  // Piping into cat makes standard output a real pipe; redirecting straight to out.txt would make
  // /dev/stdout an ordinary file and miss the case.
  const std::string command =
      "VP=segreto " VELORNA_CLI_PATH " encode " + scratch.Path("in.txt").string() +
      " --passphrase-env VP -o /dev/stdout | cat > " + scratch.Path("out.txt").string();
  ASSERT_EQ(std::system(command.c_str()), 0);  // through /bin/sh
  // The status checked above is cat's, so it is this comparison that shows whether the program
  // wrote its output.
  EXPECT_EQ(ReadFile(scratch.Path("out.txt")), kCipherText);
}

}  // namespace
}  // namespace velorna::test
