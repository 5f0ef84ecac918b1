// SPDX-License-Identifier: MIT
// velorna-cli under hostile or broken input, one row per case: what it gives, or the one clear
// error line it reports, and that nothing was changed or lost (an existing output file keeps its
// contents, a device stays a device).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "app/line_codec.h"
#include "app/transform_lines.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/codec_lines.h"
#include "tests/support/line_list.h"

namespace velorna::test {
namespace {

namespace fs = std::filesystem;

const std::string kOldContents = "the old contents\n";

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (const Line& line : SplitLines(text)) lines.push_back(line.text);
  return lines;
}

// The cipher text of lines, each followed by "\n", as the window would write it.
std::string Encoded(const std::string& passphrase, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : CodecLines(passphrase, Direction::Encode, lines))
    text += line + "\n";
  return text;
}

std::size_t CharacterCount(const std::string& utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// A character device that discards nothing and holds no room, like /dev/full. A copy of its own
// in the scratch directory where the test may make one, so that a fault that replaced the
// device could never touch the system's.
fs::path FullDevice(const ScratchDirectory& scratch) {
  const fs::path own = scratch.Path("full");
  if (mknod(own.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0 && access(own.c_str(), W_OK) == 0)
    return own;
  return "/dev/full";
}

bool IsCharacterDevice(const fs::path& path) {
  return fs::is_character_file(fs::symlink_status(path));
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// Waits up to 10 seconds for a hidden file, the output's temporary one, to show in `folder`.
bool TemporaryFileAppears(const fs::path& folder) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().starts_with(".")) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Waits up to 10 seconds for the value of `variable` to leave the program's environment as /proc
// shows it. Only root may read that of a program that made itself undumpable: an unreadable file
// shows nothing, which is no success.
bool EnvironmentLosesItsSecret(pid_t program, const std::string& variable,
                               const std::string& secret) {
  const std::string path = "/proc/" + std::to_string(program) + "/environ";
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // The name stays where it was; only then has the program surely started.
    const std::string environment = ReadFile(path);
    if (environment.find(variable + "=") != std::string::npos &&
        environment.find(secret) == std::string::npos) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Waits up to 10 seconds for /proc to show that the program may never dump a core, soft limit and
// hard; it may not have got that far when it is first looked at.
bool CoreDumpsEndUpOff(pid_t program) {
  const std::string path = "/proc/" + std::to_string(program) + "/limits";
  for (int attempt = 0; attempt < 1000; ++attempt) {
    if (ReadFile(path).find("Max core file size        0                    0") !=
        std::string::npos)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Waits up to 10 seconds for the program to sleep (in a read that waits for input), as its state
// in /proc, readable by anyone, shows.
bool WaitsForInput(pid_t program) {
  const std::string path = "/proc/" + std::to_string(program) + "/stat";
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string status = ReadFile(path);
    const std::size_t end = status.rfind(')');
    if (end != std::string::npos && status.substr(end + 2, 1) == "S") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

struct Row {
  std::string name;
  CliCall call;
  int status = 0;
  std::optional<std::string> output = {};     // stdout exactly, when the row states it
  std::string error = {};                     // a piece of the one error line; empty: no stderr
  std::optional<std::string> decodesTo = {};  // the output, decoded with the same options
  std::function<void(const CliResult&)> check = nullptr;  // anything more the row states
};

void RunRow(const Row& row) {
  SCOPED_TRACE(row.name);
  const CliResult result = RunCli(row.call);
  EXPECT_EQ(result.status, row.status) << result.error;
  if (row.error.empty()) {
    EXPECT_EQ(result.error, "");
  } else {
    EXPECT_TRUE(result.error.starts_with("velorna-cli: ")) << result.error;
    EXPECT_EQ(std::count(result.error.begin(), result.error.end(), '\n'), 1) << result.error;
    EXPECT_NE(result.error.find(row.error), std::string::npos) << result.error;
  }
  if (row.output) {
    EXPECT_TRUE(result.output == *row.output) << "output differs";
  }
  // Whatever a successful run makes of the lines, it keeps every line and its break.
  const bool toStandardOutput = std::find(row.call.arguments.begin(), row.call.arguments.end(),
                                          "-o") == row.call.arguments.end();
  if (result.status == 0 && !row.call.input.empty() && toStandardOutput) {
    const bool raw = std::ranges::find(row.call.arguments, "--raw") != row.call.arguments.end();
    const LineRule rule = raw ? LineRule::Raw : LineRule::Text;
    EXPECT_EQ(BreaksOf(result.output, rule), BreaksOf(row.call.input, rule));
  }
  if (row.decodesTo) {
    CliCall decode = row.call;
    decode.arguments[0] = "decode";
    decode.input = result.output;
    const CliResult decoded = RunCli(decode);
    EXPECT_EQ(decoded.status, 0) << decoded.error;
    EXPECT_TRUE(decoded.output == *row.decodesTo) << "decoded text differs";
  }
  if (row.check) row.check(result);
}

TEST(CliBadInput, EachRowGivesItsResultOrItsErrorAndChangesNothing) {
  ScratchDirectory scratch;
  const std::vector<std::string> env = {"VP=segreto"};
  const std::vector<std::string> encode = {"encode", "--passphrase-env", "VP"};
  const std::vector<std::string> decode = {"decode", "--passphrase-env", "VP"};
  const auto with = [](std::vector<std::string> arguments, std::vector<std::string> more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };

  // An existing output file that a failing run must leave as it was.
  const fs::path kept = scratch.Path("kept.txt");
  WriteFile(kept, kOldContents);
  const auto keptUnchanged = [&](const CliResult&) {
    EXPECT_EQ(ReadFile(kept), kOldContents);
    for (const auto& entry : fs::directory_iterator(scratch.Root()))
      EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << "temporary file left";
  };

  const std::string megabytePassphrase(1 << 20, 'x');
  WriteFile(scratch.Path("long-passphrase.txt"), megabytePassphrase + "\n");
  std::string tenMegabyteLine(10 << 20, ' ');
  for (std::size_t i = 0; i < tenMegabyteLine.size(); ++i)
    tenMegabyteLine[i] = static_cast<char>('!' + i % 94);

  // Cipher text to damage: the damage sits in the first line, the second line shows how far it
  // reaches.
  const std::string first = "prima riga, abbastanza lunga";
  const std::string second = "seconda riga";
  const std::string cipher = Encoded("segreto", {first, second});
  const std::string firstCipher = LinesOf(cipher)[0];
  const std::string secondCipher = LinesOf(cipher)[1];
  // The second line decoded: whole, or wrong in its first 8 bytes only (it is ASCII, so its
  // characters are its bytes).
  const auto secondLineRightFrom = [&](std::size_t from) {
    return [&, from](const CliResult& result) {
      const std::vector<std::string> lines = LinesOf(result.output);
      ASSERT_EQ(lines.size(), 2u);
      if (from == 0) {
        EXPECT_EQ(lines[1], second);
      } else {
        EXPECT_EQ(CharacterCount(lines[1]), second.size());
        EXPECT_TRUE(lines[1].ends_with(second.substr(from))) << lines[1];
        EXPECT_NE(lines[1], second);
      }
    };
  };
  const auto damaged = [&](std::string firstLine) {
    return firstLine + "\n" + secondCipher + "\n";
  };
  std::string substituted = firstCipher, inserted = firstCipher, removed = firstCipher,
              spaced = firstCipher;
  substituted[4] = substituted[4] == 'A' ? 'B' : 'A';
  inserted.insert(4, "Q");
  removed.erase(4, 1);
  spaced[4] = ' ';

  const fs::path full = FullDevice(scratch);
  const auto into = [](const fs::path& standardOutput, CliCall call) {
    call.standardOutput = standardOutput;
    return call;
  };
  WriteFile(scratch.Path("three.txt"), "uno\ndue\ntre\n");

  // A link into another folder, and one whose file is not there yet.
  fs::create_directory(scratch.Path("dotfiles"));
  WriteFile(scratch.Path("dotfiles/real"), kOldContents);
  fs::create_symlink("dotfiles/real", scratch.Path("link"));
  fs::create_symlink("made-through-link", scratch.Path("new-link"));
  const auto linkKeptAndFileWritten = [&](fs::path link, fs::path target) {
    return [&, link, target](const CliResult&) {
      ASSERT_TRUE(fs::is_symlink(link)) << "the link was replaced";
      EXPECT_EQ(fs::read_symlink(link), target);
      EXPECT_EQ(ReadFile(link.parent_path() / target), Encoded("segreto", {"ciao"}));
      for (const auto& entry : fs::directory_iterator(scratch.Path("dotfiles")))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << "temporary file left";
    };
  };
  const fs::path setuid = scratch.Path("setuid");
  WriteFile(setuid, kOldContents);
  fs::permissions(setuid, static_cast<fs::perms>(04755));

  // Four lines, the third of 24 MiB, encoded and decoded where 16 MB of address space is all
  // there is: memory does not grow with a line (it took 1.6 GB for a line of 500 MB).
  const std::string longThirdLine = "uno\ndue\n" + std::string(24 << 20, 'x') + "\nquattro\n";
  WriteFile(scratch.Path("long-third-line.txt"), longThirdLine);
  const fs::path longCipher = scratch.Path("long-cipher.txt");
  CliCall longLineEncoded = {with(encode, {scratch.Path("long-third-line.txt"), "-o", longCipher}),
                             "", env};
  longLineEncoded.memoryLimitKiB = 16000;
  const auto decodesBackInTheSameMemory = [&](const CliResult&) {
    CliCall decoded = {with(decode, {longCipher}), "", env};
    decoded.memoryLimitKiB = 16000;
    const CliResult result = RunCli(decoded);
    EXPECT_EQ(result.status, 0) << result.error;
    EXPECT_TRUE(result.output == longThirdLine) << "decoded text differs";
  };

  // Started without standard input, the program must not read its own temporary output file in
  // its place (it took descriptor 0 and replaced the file with nothing, exit 0).
  CliCall noInput = {with(encode, {"-o", kept}), "", env};
  noInput.standardInputClosed = true;

  // A signal in the middle of writing an output file removes the temporary file, keeps the file
  // and ends the program by that signal (the shell shows 128 + its number).
  const auto interrupted = [&](int signalNumber) {
    CliCall call = {with(decode, {"-o", kept}), cipher, env};
    call.whileRunning = [&scratch, signalNumber](pid_t program, int) {
      EXPECT_TRUE(TemporaryFileAppears(scratch.Root())) << "no temporary file was made";
      kill(program, signalNumber);
    };
    return Row{.name = std::string("output file, then ") + strsignal(signalNumber),
               .call = call,
               .status = -1,
               .output = "",
               .check = [&, signalNumber](const CliResult& result) {
                 EXPECT_EQ(result.signal, signalNumber);
                 keptUnchanged(result);
               }};
  };

  // The passphrase from the environment: from outside while the program still runs (it waits for
  // the rest of its input), where root can look, and from inside as it ends, for any user.
  const fs::path probeReport = scratch.Path("probe-report");
  CliCall passphraseWatched = {
      encode,
      "ciao\nmondo\n",
      {"VP=hushhush", "VELORNA_PROBE_VARIABLE=VP", "VELORNA_PROBE_REPORT=" + probeReport.string()}};
  passphraseWatched.preload = VELORNA_ENVIRONMENT_PROBE;
  passphraseWatched.whileRunning = [](pid_t program, int) {
    if (geteuid() == 0) {
      EXPECT_TRUE(EnvironmentLosesItsSecret(program, "VP", "hushhush"));
    }
    EXPECT_TRUE(CoreDumpsEndUpOff(program));
  };
  const auto showsNoneOf = [](std::vector<std::string> pieces) {
    return [pieces](const CliResult& result) {
      for (const std::string& piece : pieces)
        EXPECT_EQ(result.error.find(piece), std::string::npos) << "shows '" << piece << "'";
    };
  };

  // Standard input that gives the cipher text, then fails: a socket whose peer went away with
  // bytes of its own unread, which resets the connection once the cipher text is read.
  int sockets[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
  const struct SocketCloser {
    int fd;
    ~SocketCloser() { close(fd); }
  } failingSocket{sockets[1]};
  ASSERT_EQ(write(sockets[0], cipher.data(), cipher.size()), static_cast<ssize_t>(cipher.size()));
  ASSERT_EQ(write(sockets[1], "x", 1), 1);
  close(sockets[0]);
  CliCall failingInput = {with(decode, {"-o", kept}), "", env};
  failingInput.standardInputDescriptor = sockets[1];

  // SIGTERM the moment the output's temporary file exists (the preload raises it there): the file
  // goes all the same.
  CliCall endedAtCreation = {with(decode, {"-o", kept}), cipher, env};
  endedAtCreation.preload = VELORNA_SIGNAL_AFTER_CREATE;

  // SIGTERM the moment the first temporary name is found taken by another run's file (the preload
  // makes that file, then raises the signal): the signal ends the program, and the other file
  // stays, since it was never the program's (noted for removal before it was made, it went).
  const fs::path takenFolder = scratch.Path("taken");
  fs::create_directory(takenFolder);
  CliCall endedWhenNameTaken = {with(decode, {"-o", takenFolder / "out.txt"}), cipher, env};
  endedWhenNameTaken.preload = VELORNA_SIGNAL_WHEN_NAME_TAKEN;

  // Only the variable named is scrubbed: one whose name begins with its name keeps its value (a
  // test of the names' first letters blanked them too).
  const fs::path neighbourReport = scratch.Path("neighbour-report");
  CliCall neighbourWatched = {
      encode,
      "ciao\n",
      {"VP=segreto", "VPX=vicino", "VP_OLD=vecchio", "VELORNA_PROBE_VARIABLE=VPX",
       "VELORNA_PROBE_REPORT=" + neighbourReport.string()}};
  neighbourWatched.preload = VELORNA_ENVIRONMENT_PROBE;

  // Started with hang-ups ignored, as nohup starts it: a hang-up (the terminal closing) changes
  // nothing, and the output is written.
  const fs::path nohupOutput = scratch.Path("nohup.txt");
  CliCall hangUpIgnored = {with(decode, {"-o", nohupOutput}), cipher, env};
  hangUpIgnored.hangUpIgnored = true;
  hangUpIgnored.whileRunning = [&scratch](pid_t program, int) {
    EXPECT_TRUE(TemporaryFileAppears(scratch.Root())) << "no temporary file was made";
    kill(program, SIGHUP);
  };

  const std::string controls("a\0b\x01\x1b\x7f\tc\n", 9);
  std::vector<Row> rows = {
      // Passphrases: any length up to 1 MiB makes a key, the SHA-1 digest of its bytes.
      {.name = "empty passphrase: encode refuses it",
       .call = {with(encode, {"-o", kept}), "ciao\n", {"VP="}},
       .status = 1,
       .output = "",
       .error = "the passphrase is empty",
       .check = keptUnchanged},
      {.name = "empty passphrase: decode takes it, for old cipher text",
       .call = {decode, Encoded("", {"ciao"}), {"VP="}},
       .output = "ciao\n"},
      {.name = "passphrase of 1 MB",
       .call = {{"encode", "--passphrase-file", scratch.Path("long-passphrase.txt")}, "ciao\n"},
       .output = Encoded(megabytePassphrase, {"ciao"}),
       .decodesTo = "ciao\n"},
      {.name = "passphrase of 1 MB and one byte",
       .call = {{"encode", "--passphrase-fd", "3"}, "ciao\n", {}, megabytePassphrase + "x\n"},
       .status = 1,
       .output = "",
       .error = "the passphrase from descriptor 3 is longer than 1 MiB"},
      {.name = "passphrase file that never ends a line",
       .call = {{"encode", "--passphrase-file", "/dev/zero"}, "ciao\n"},
       .status = 1,
       .output = "",
       .error = "the passphrase from /dev/zero is longer than 1 MiB"},
      // A file opened later must not take the number of a closed descriptor and be read as
      // the passphrase.
      {.name = "passphrase descriptor closed",
       .call = {{"encode", scratch.Path("three.txt"), "--passphrase-fd", "3", "-o", kept}},
       .status = 1,
       .output = "",
       .error = "descriptor 3 is not open",
       .check = keptUnchanged},
      // Errors about a passphrase say what is wrong without showing any of it.
      {.name = "passphrase with a character outside Windows-1252",
       .call = {encode, "ciao\n", {"VP=my\u4E2Dsecret"}},
       .status = 1,
       .output = "",
       .error = "the passphrase must be UTF-8 text",
       .check = showsNoneOf({"U+4E2D", "\u4E2D", "byte 3", "secret"})},
      {.name = "passphrase that is not UTF-8",
       .call = {encode, "ciao\n", {"VP=my\xE9secret"}},
       .status = 1,
       .output = "",
       .error = "the passphrase must be UTF-8 text",
       .check = showsNoneOf({"invalid UTF-8", "byte 3", "secret"})},
      {.name = "passphrase given as a descriptor number",
       .call = {{"encode", "--passphrase-fd", "my secret"}, "ciao\n"},
       .status = 2,
       .output = "",
       .error = "--passphrase-fd needs a descriptor number",
       .check = showsNoneOf({"secret"})},
      {.name = "passphrase glued to -p, as other tools take it",
       .call = {{"encode", "-pmy-secret"}, "ciao\n"},
       .status = 2,
       .output = "",
       .error = "never taken from the command line",
       .check = showsNoneOf({"secret"})},
      {.name = "the environment variable is scrubbed once read, and no core is dumped",
       .call = passphraseWatched,
       .output = Encoded("hushhush", {"ciao", "mondo"}),
       .check = [&](const CliResult&) { EXPECT_EQ(ReadFile(probeReport), "wiped\n"); }},
      {.name = "a variable whose name begins with the passphrase variable's is left as it was",
       .call = neighbourWatched,
       .output = Encoded("segreto", {"ciao"}),
       .check = [&](const CliResult&) { EXPECT_EQ(ReadFile(neighbourReport), "still there\n"); }},

      // Plain text.
      {.name = "text of only line breaks",
       .call = {encode, "\n\r\n\n", env},
       .output = "\n\r\n\n",
       .decodesTo = "\n\r\n\n"},
      {.name = "a byte-order mark at the start is skipped",
       .call = {encode,
                "\xEF\xBB\xBF"
                "ciao\n",
                env},
       .output = Encoded("segreto", {"ciao"}),
       .decodesTo = "ciao\n"},
      {.name = "a byte-order mark before cipher text is skipped",
       .call = {decode, "\xEF\xBB\xBF" + cipher, env},
       .output = first + "\n" + second + "\n"},
      {.name = "a byte-order mark in raw mode is data",
       .call = {with(encode, {"--raw"}),
                "\xEF\xBB\xBF"
                "ciao\n",
                env},
       .decodesTo = "\xEF\xBB\xBF"
                    "ciao\n"},
      {.name = "a 10 MB single line",
       .call = {encode, tenMegabyteLine, env},
       .decodesTo = tenMegabyteLine,
       .check =
           [&](const CliResult& result) {
             EXPECT_EQ(result.output.size(), (tenMegabyteLine.size() + 2) / 3 * 4);
           }},
      {.name = "NUL and control characters come back as control pictures",
       .call = {encode, controls, env},
       .decodesTo = "a\u2400b\u2401\u241B\u2421\tc\n"},
      {.name = "NUL and control characters, raw: every byte comes back",
       .call = {with(encode, {"--raw"}), controls, env},
       .decodesTo = controls},
      {.name = "invalid UTF-8 is refused, naming line and byte",
       .call = {with(encode, {"-o", kept}), "ok\n\xC3\x28 no\n", env},
       .status = 1,
       .output = "",
       .error = "line 2: invalid UTF-8 at byte 1",
       .check = keptUnchanged},
      {.name = "a character outside Windows-1252 is refused, naming line and character",
       .call = {with(encode, {"-o", kept}), "ok\nciao \u4E2D\n", env},
       .status = 1,
       .output = "",
       .error = "line 2: character U+4E2D has no Windows-1252 byte",
       .check = keptUnchanged},

      // Cipher text with every kind of damage: no error, every line kept, and the damage reaches
      // no further than the format says.
      {.name = "Base64: the intact text",
       .call = {decode, cipher, env},
       .output = first + "\n" + second + "\n"},
      {.name = "Base64: a character replaced by another of the alphabet",
       .call = {decode, damaged(substituted), env},
       .check = secondLineRightFrom(0)},
      {.name = "Base64: a character outside the alphabet in its place",
       .call = {decode, damaged(spaced), env},
       .check = secondLineRightFrom(0)},
      {.name = "Base64: a character inserted",
       .call = {decode, damaged(inserted), env},
       .check = secondLineRightFrom(8)},
      {.name = "Base64: a character removed",
       .call = {decode, damaged(removed), env},
       .check = secondLineRightFrom(8)},
      {.name = "Base64: lines cut short, padded anywhere, empty, or no Base64 at all",
       .call = {decode, "QUJ\nQQ==QUJD\n====\n?\?!!\n\n\u4E2D\u00E9\xFF\xFE QUJD\n", env},
       .check =
           [](const CliResult& result) {
             const std::vector<std::string> lines = LinesOf(result.output);
             ASSERT_EQ(lines.size(), 6u);
             EXPECT_EQ(lines[0], "") << "fewer than 4 characters decode to nothing";
             EXPECT_EQ(CharacterCount(lines[1]), 4u) << "a pad inside does not end the decoding";
             EXPECT_EQ(lines[4], "") << "an empty line stays empty";
           }},
      {.name = "wrong passphrase: no error, meaningless lines of the right lengths",
       .call = {decode, cipher, {"VP=sbagliato"}},
       .check =
           [&](const CliResult& result) {
             const std::vector<std::string> lines = LinesOf(result.output);
             ASSERT_EQ(lines.size(), 2u);
             EXPECT_EQ(CharacterCount(lines[0]), first.size());
             EXPECT_EQ(CharacterCount(lines[1]), second.size());
             EXPECT_NE(lines[0], first);
           }},

      // Files.
      {.name = "input file missing",
       .call = {with(encode, {scratch.Path("missing.txt"), "-o", kept}), "", env},
       .status = 1,
       .output = "",
       .error =
           "cannot read " + scratch.Path("missing.txt").string() + ": No such file or directory",
       .check = keptUnchanged},
      {.name = "input that fails while it is read",
       .call = failingInput,
       .status = 1,
       .output = "",
       .error = "cannot read standard input: Connection reset by peer",
       .check = keptUnchanged},
      {.name = "output device full",
       .call = {with(encode, {"-o", full}), "ciao\n", env},
       .status = 1,
       .output = "",
       .error = "No space left on device",
       .check = [&](const CliResult&) { EXPECT_TRUE(IsCharacterDevice(full)) << "replaced"; }},
      {.name = "output where no file can be made",
       .call = {with(encode, {"-o", "/proc/version"}), "ciao\n", env},
       .status = 1,
       .output = "",
       .error = "cannot write /proc/version"},
      {.name = "output under a file, not a directory",
       .call = {with(encode, {"-o", kept.string() + "/out.txt"}), "ciao\n", env},
       .status = 1,
       .output = "",
       .error = "Not a directory",
       .check = keptUnchanged},
      {.name = "output through a symbolic link: the link stays, its file gets the output",
       .call = {with(encode, {"-o", scratch.Path("link")}), "ciao\n", env},
       .output = "",
       .check = linkKeptAndFileWritten(scratch.Path("link"), "dotfiles/real")},
      {.name = "output through a link to a file not made yet",
       .call = {with(encode, {"-o", scratch.Path("new-link")}), "ciao\n", env},
       .output = "",
       .check = linkKeptAndFileWritten(scratch.Path("new-link"), "made-through-link")},
      {.name = "output onto a setuid file: the bits are not carried",
       .call = {with(encode, {"-o", setuid}), "ciao\n", env},
       .output = "",
       .check =
           [&](const CliResult&) {
             EXPECT_EQ(ReadFile(setuid), Encoded("segreto", {"ciao"}));
             struct stat status {};
             ASSERT_EQ(stat(setuid.c_str(), &status), 0);
             EXPECT_EQ(status.st_mode & 07777, 0755u);
           }},
      {.name = "a line of 24 MiB in 16 MB of memory, both ways",
       .call = longLineEncoded,
       .output = "",
       .check = decodesBackInTheSameMemory},
      {.name = "no standard input at all",
       .call = noInput,
       .status = 1,
       .output = "",
       .error = "cannot read standard input: Bad file descriptor",
       .check = keptUnchanged},
      interrupted(SIGINT),
      interrupted(SIGTERM),
      interrupted(SIGHUP),
      // Every other signal that ends a program removes it too (these left it behind).
      interrupted(SIGUSR1),
      interrupted(SIGALRM),
      interrupted(SIGPIPE),
      interrupted(SIGXFSZ),
      interrupted(SIGRTMIN + 1),
      {.name = "output file, then SIGTERM the moment its temporary file exists",
       .call = endedAtCreation,
       .status = -1,
       .output = "",
       .check =
           [&](const CliResult& result) {
             EXPECT_EQ(result.signal, SIGTERM);
             keptUnchanged(result);
           }},
      {.name = "output file, then SIGTERM as its first temporary name is found taken",
       .call = endedWhenNameTaken,
       .status = -1,
       .output = "",
       .check =
           [&](const CliResult& result) {
             EXPECT_EQ(result.signal, SIGTERM);
             std::vector<fs::path> left;
             for (const auto& entry : fs::directory_iterator(takenFolder))
               left.push_back(entry.path());
             ASSERT_EQ(left.size(), 1u) << "the other run's file was removed";
             EXPECT_TRUE(left[0].filename().string().starts_with(".out.txt.velorna-")) << left[0];
             EXPECT_EQ(ReadFile(left[0]), "another run's file\n");
           }},
      {.name = "output file, hang-ups ignored from the start, then a hang-up",
       .call = hangUpIgnored,
       .output = "",
       .check =
           [&](const CliResult& result) {
             EXPECT_EQ(result.signal, 0);
             EXPECT_EQ(ReadFile(nohupOutput), first + "\n" + second + "\n");
             keptUnchanged(result);
           }},

      // Standard output that cannot be written: a failure even where the output is small.
      {.name = "selftest into a full device",
       .call = into(full, {{"selftest"}}),
       .status = 1,
       .error = "cannot write standard output: No space left on device"},
      {.name = "help into a full device",
       .call = into(full, {{"--help"}}),
       .status = 1,
       .error = "cannot write standard output: No space left on device"},
      {.name = "version into a full device",
       .call = into(full, {{"--version"}}),
       .status = 1,
       .error = "cannot write standard output: No space left on device"},
  };

  // ---- Passphrases as Notepad saves them, and as the window types them. ----
  WriteFile(scratch.Path("bom-passphrase.txt"), "\xEF\xBB\xBFsegreto\r\n");
  WriteFile(scratch.Path("cr-passphrase.txt"), "segreto\r");
  const std::string ciaoKeyed = Encoded("segreto", {"ciao"});
  rows.push_back(
      {.name = "passphrase file with a byte-order mark and CR LF",
       .call = {{"encode", "--passphrase-file", scratch.Path("bom-passphrase.txt")}, "ciao\n"},
       .output = ciaoKeyed});
  rows.push_back({.name = "passphrase descriptor with a byte-order mark and CR LF, as a file has",
                  .call = {{"encode", "--passphrase-fd", "3"},
                           "ciao\n",
                           {},
                           "\xEF\xBB\xBFsegreto\r\nnot the passphrase\n"},
                  .output = ciaoKeyed});
  rows.push_back(
      {.name = "passphrase file ending in a CR alone",
       .call = {{"encode", "--passphrase-file", scratch.Path("cr-passphrase.txt")}, "ciao\n"},
       .output = ciaoKeyed});
  rows.push_back({.name = "passphrase with a tab: decode takes it, for what was made so",
                  .call = {decode, Encoded("seg\treto", {"ciao"}), {"VP=seg\treto"}},
                  .output = "ciao\n"});
  rows.push_back({.name = "a variable name that is no name is not shown back",
                  .call = {{"encode", "--passphrase-env", "my secret pass"}, "ciao\n"},
                  .status = 2,
                  .output = "",
                  .error = "--passphrase-env needs the name of an environment variable",
                  .check = showsNoneOf({"secret"})});

  // ---- Text mode splits lines where the windows do. ----
  const auto asWindowsDo = [](std::u16string text) {
    const std::optional<std::u16string> cipher = TransformLines(text, "segreto", Direction::Encode);
    std::string bytes;
    for (const char16_t unit : *cipher) {
      if (unit < 0x80) {
        bytes += static_cast<char>(unit);
      } else {
        bytes += unit == 0x2028 ? "\u2028" : "\u2029";
      }
    }
    return bytes;
  };
  rows.push_back({.name = "old Mac line ends: three lines, as the windows make them",
                  .call = {encode, "uno\rdue\rtre", env},
                  .output = asWindowsDo(u"uno\rdue\rtre"),
                  .decodesTo = "uno\rdue\rtre"});
  rows.push_back({.name = "a line separator ends a line, as in the windows",
                  .call = {encode, "uno\u2028due\u2029tre\n", env},
                  .output = asWindowsDo(u"uno\u2028due\u2029tre\n"),
                  .decodesTo = "uno\u2028due\u2029tre\n"});
  rows.push_back({.name = "raw mode keeps a CR alone as data",
                  .call = {with(encode, {"--raw"}), "uno\rdue\n", env},
                  .output = Encoded("segreto", {"uno\rdue"})});

  // ---- The shell's ways with files, kept by -o and the passphrase file. ----
  const std::string ciao = Encoded("segreto", {"ciao"});
  const auto holds = [](fs::path file, std::string contents) {
    return [file, contents](const CliResult&) { EXPECT_EQ(ReadFile(file), contents) << file; };
  };

  // The passphrase file is standard input: a pipe gives its first line and leaves the rest as the
  // text (the text was swallowed, exit 0); the input file itself is refused (its first line was
  // taken twice).
  const fs::path fromPipe = scratch.Path("from-pipe.txt");
  CliCall passphraseFromPipe = {{"encode", "--passphrase-file", "/dev/stdin", "-o", fromPipe},
                                "segreto\nciao\n"};
  passphraseFromPipe.whileRunning = [](pid_t, int) {};
  rows.push_back({.name = "passphrase file /dev/stdin on a pipe: its first line only",
                  .call = passphraseFromPipe,
                  .output = "",
                  .check = holds(fromPipe, ciao)});
  rows.push_back({.name = "passphrase file /dev/stdin that is the input file",
                  .call = {{"encode", "--passphrase-file", "/dev/stdin"}, "segreto\nciao\n"},
                  .status = 1,
                  .output = "",
                  .error = "the passphrase file /dev/stdin is the input itself"});

  // -o /dev/stdout writes to the descriptor the shell set up: appending to a file adds to it (the
  // file was wiped).
  const fs::path log = scratch.Path("log.txt");
  WriteFile(log, "kept line\n");
  CliCall appended = {with(encode, {"-o", "/dev/stdout"}), "ciao\n", env};
  appended.standardOutput = log;
  appended.standardOutputAppends = true;
  rows.push_back({.name = "-o /dev/stdout appending to a file",
                  .call = appended,
                  .check = holds(log, "kept line\n" + ciao)});
  CliCall appendedByNumber = appended;
  appendedByNumber.arguments = with(encode, {"-o", "/proc/self/fd/1"});
  rows.push_back({.name = "-o /proc/self/fd/1 appending to a file",
                  .call = appendedByNumber,
                  .check = holds(log, "kept line\n" + ciao + ciao)});

  // A new file gets the mode `>` gives one: 0666 less the umask (it kept the temporary file's
  // 0600, for its owner alone).
  const struct {
    const char* name;
    mode_t mask;
    mode_t mode;
  } umasks[] = {{"022", 022, 0644}, {"077", 077, 0600}};
  for (const auto& umask : umasks) {
    const fs::path made = scratch.Path(std::string("new-under-umask-") + umask.name + ".txt");
    CliCall call = {with(encode, {"-o", made}), "ciao\n", env};
    call.umask = umask.mask;
    rows.push_back({.name = std::string("-o onto a new file under umask ") + umask.name,
                    .call = call,
                    .output = "",
                    .check = [made, ciao, mode = umask.mode](const CliResult&) {
                      EXPECT_EQ(ReadFile(made), ciao);
                      struct stat status {};
                      ASSERT_EQ(stat(made.c_str(), &status), 0);
                      EXPECT_EQ(status.st_mode & 07777, mode);
                    }});
  }

  // Links: a loop is refused as the shell refuses it, and stays a loop (it became a file).
  fs::create_symlink("loop-b", scratch.Path("loop-a"));
  fs::create_symlink("loop-a", scratch.Path("loop-b"));
  rows.push_back(
      {.name = "-o into a loop of links",
       .call = {with(encode, {"-o", scratch.Path("loop-a")}), "ciao\n", env},
       .status = 1,
       .output = "",
       .error = "Too many levels of symbolic links",
       .check = [&](const CliResult&) { EXPECT_TRUE(fs::is_symlink(scratch.Path("loop-a"))); }});

  // A file with a second name keeps it: both names show the output (the other kept the old text).
  const fs::path firstName = scratch.Path("first-name.txt");
  WriteFile(firstName, kOldContents);
  fs::create_hard_link(firstName, scratch.Path("second-name.txt"));
  rows.push_back({.name = "-o onto a file with two names",
                  .call = {with(encode, {"-o", firstName}), "ciao\n", env},
                  .output = "",
                  .check = [&](const CliResult&) {
                    EXPECT_EQ(ReadFile(firstName), ciao);
                    EXPECT_EQ(ReadFile(scratch.Path("second-name.txt")), ciao);
                    EXPECT_EQ(fs::hard_link_count(firstName), 2u);
                  }});

  // Extended attributes (ACLs are some) stay with the file, where the file system has them.
  const fs::path tagged = scratch.Path("tagged.txt");
  WriteFile(tagged, kOldContents);
  if (setxattr(tagged.c_str(), "user.velorna", "tag", 3, 0) == 0) {
    rows.push_back({.name = "-o onto a file with an extended attribute",
                    .call = {with(encode, {"-o", tagged}), "ciao\n", env},
                    .output = "",
                    .check = [&](const CliResult&) {
                      EXPECT_EQ(ReadFile(tagged), ciao);
                      char value[8] = {};
                      EXPECT_EQ(getxattr(tagged.c_str(), "user.velorna", value, sizeof value), 3);
                      EXPECT_STREQ(value, "tag");
                    }});
  }

  // One's own file whose group is another of one's groups gets that group back after the file
  // beside it replaces it (it took the user's first group).
  if (const std::optional<gid_t> secondGroup = AnotherOfOnesGroups()) {
    const fs::path groupsFile = scratch.Path("group-shared.txt");
    WriteFile(groupsFile, kOldContents);
    ASSERT_EQ(chown(groupsFile.c_str(), static_cast<uid_t>(-1), *secondGroup), 0);
    fs::permissions(groupsFile, static_cast<fs::perms>(0640));
    rows.push_back({.name = "-o onto one's own file of another of one's groups",
                    .call = {with(encode, {"-o", groupsFile}), "ciao\n", env},
                    .output = "",
                    .check = [groupsFile, ciao, secondGroup](const CliResult&) {
                      EXPECT_EQ(ReadFile(groupsFile), ciao);
                      struct stat status {};
                      ASSERT_EQ(stat(groupsFile.c_str(), &status), 0);
                      EXPECT_EQ(status.st_gid, *secondGroup);
                      EXPECT_EQ(status.st_mode & 0777, 0640u);
                    }});
  } else {
    std::printf(
        "[ SKIPPED  ] row for a file of another of one's groups: the user running the tests "
        "has only one group\n");
  }

  // A name as long as the system takes: the temporary file's name is made to fit beside it.
  const fs::path longName = scratch.Path(std::string(250, 'n'));
  rows.push_back({.name = "-o with a name of 250 bytes",
                  .call = {with(encode, {"-o", longName}), "ciao\n", env},
                  .output = "",
                  .check = holds(longName, ciao)});

  // What needs a user of its own for the program: the test's own user when it is an ordinary
  // one, `nobody` when the test runs as root (who may write anything).
  const std::optional<std::pair<uid_t, gid_t>> other = OtherUser();
  const auto asUser = [&](CliCall call) {
    call.user = other;
    return call;
  };
  const fs::path shared = scratch.Path("shared");
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms::all);
  if (other) {
    fs::permissions(scratch.Root(), static_cast<fs::perms>(0755));
    ASSERT_EQ(chown(shared.c_str(), other->first, other->second), 0);
  }
  // A file its owner made read-only is refused, as `>` refuses it (it was replaced, exit 0).
  const fs::path readOnly = shared / "read-only.txt";
  WriteFile(readOnly, kOldContents);
  fs::permissions(readOnly, static_cast<fs::perms>(0444));
  if (other) {
    ASSERT_EQ(chown(readOnly.c_str(), other->first, other->second), 0);
  }
  rows.push_back({.name = "-o onto a read-only file of one's own",
                  .call = asUser({with(encode, {"-o", readOnly}), "ciao\n", env}),
                  .status = 1,
                  .output = "",
                  .error = "cannot write " + readOnly.string() + ": Permission denied",
                  .check = holds(readOnly, kOldContents)});
  // A folder that takes no new file is named, and found before the input is read ("cannot write
  // rod/t.txt: Permission denied", after the whole input).
  const fs::path closedFolder = shared / "closed";
  fs::create_directory(closedFolder);
  WriteFile(closedFolder / "open.txt", kOldContents);
  fs::permissions(closedFolder / "open.txt", static_cast<fs::perms>(0666));
  fs::permissions(closedFolder, static_cast<fs::perms>(0555));
  rows.push_back(
      {.name = "-o into a folder that takes no new file",
       .call = asUser({with(encode, {"-o", closedFolder / "open.txt"}), "ciao\n", env}),
       .status = 1,
       .output = "",
       .error = "cannot make a file in folder " + closedFolder.string() + ": Permission denied",
       .check = holds(closedFolder / "open.txt", kOldContents)});

  if (other) {
    // Root writing over another user's file keeps its owner and group (it became root's, and its
    // owner could no longer read it).
    const fs::path othersFile = scratch.Path("others.txt");
    WriteFile(othersFile, kOldContents);
    fs::permissions(othersFile, static_cast<fs::perms>(0600));
    ASSERT_EQ(chown(othersFile.c_str(), other->first, other->second), 0);
    rows.push_back({.name = "root's -o onto another user's file",
                    .call = {with(encode, {"-o", othersFile}), "ciao\n", env},
                    .output = "",
                    .check = [othersFile, ciao, other](const CliResult&) {
                      EXPECT_EQ(ReadFile(othersFile), ciao);
                      struct stat status {};
                      ASSERT_EQ(stat(othersFile.c_str(), &status), 0);
                      EXPECT_EQ(status.st_uid, other->first);
                      EXPECT_EQ(status.st_gid, other->second);
                      EXPECT_EQ(status.st_mode & 0777, 0600u);
                    }});
    // A link another user put in a sticky folder anyone may write is not followed, whatever the
    // kernel's fs.protected_symlinks says (root's file behind it was replaced).
    const fs::path sticky = scratch.Path("sticky");
    fs::create_directory(sticky);
    fs::permissions(sticky, static_cast<fs::perms>(01777));
    const fs::path rootsFile = scratch.Path("roots.txt");
    WriteFile(rootsFile, kOldContents);
    fs::create_symlink(rootsFile, sticky / "trap");
    ASSERT_EQ(lchown((sticky / "trap").c_str(), other->first, other->second), 0);
    rows.push_back({.name = "-o through another user's link in a sticky folder",
                    .call = {with(encode, {"-o", sticky / "trap"}), "ciao\n", env},
                    .status = 1,
                    .output = "",
                    .error = "cannot write " + (sticky / "trap").string() + ": Permission denied",
                    .check = holds(rootsFile, kOldContents)});
  } else {
    std::printf(
        "[ SKIPPED  ] rows for another user's file and link: they need a second user, "
        "and only root can run the program as one\n");
  }

  // The temporary file is made only once the passphrase is read: a program killed at the prompt
  // (here, waiting for its descriptor) leaves nothing (it left an empty file).
  CliCall killedAtPrompt = {{"decode", "--passphrase-fd", "0", "-o", kept}, ""};
  killedAtPrompt.whileRunning = [&](pid_t program, int) {
    EXPECT_TRUE(WaitsForInput(program));
    for (const auto& entry : fs::directory_iterator(scratch.Root()))
      EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << "made before the prompt";
    kill(program, SIGKILL);
  };
  rows.push_back({.name = "killed while it waits for the passphrase",
                  .call = killedAtPrompt,
                  .status = -1,
                  .check = [&](const CliResult& result) {
                    EXPECT_EQ(result.signal, SIGKILL);
                    keptUnchanged(result);
                  }});

  for (const Row& row : rows) {
    // A sanitizer's shadow memory does not fit under a small address-space limit.
    if (kSanitized && row.call.memoryLimitKiB) continue;
    RunRow(row);
  }
}

}  // namespace
}  // namespace velorna::test
