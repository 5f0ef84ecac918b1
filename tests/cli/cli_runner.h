// SPDX-License-Identifier: MIT
// Runs velorna-cli as a process: arguments, standard input and environment in; exit status,
// standard output and standard error out. Every run is in a session of its own, without a
// controlling terminal, so a missing passphrase source fails instead of waiting at a prompt.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velorna::test {

struct CliCall {
  CliCall(std::vector<std::string> arguments, std::string input = "",
          std::vector<std::string> environment = {},
          std::optional<std::string> descriptor3 = std::nullopt)
      : arguments(std::move(arguments)),
        input(std::move(input)),
        environment(std::move(environment)),
        descriptor3(std::move(descriptor3)) {}

  std::vector<std::string> arguments;      // after the program name
  std::string input;                       // standard input
  std::vector<std::string> environment;    // "NAME=value"; nothing else but sanitizer settings
  std::optional<std::string> descriptor3;  // when set, readable on descriptor 3; else closed
  std::optional<std::string> standardOutput = std::nullopt;  // a file to write to instead
  std::optional<long> memoryLimitKiB = std::nullopt;         // of address space
  bool standardInputClosed = false;                          // started without descriptor 0
  // When set, this descriptor of the test's is standard input as it is (a socket, say).
  std::optional<int> standardInputDescriptor = std::nullopt;
  std::optional<std::string> preload = std::nullopt;  // a library to load with LD_PRELOAD
  bool hangUpIgnored = false;                         // started as nohup starts it
  std::optional<mode_t> umask = std::nullopt;         // the mask files are made with
  bool standardOutputAppends = false;                 // standardOutput opened as `>>` opens it
  // Started as another user (and that user's group alone), as root can.
  std::optional<std::pair<uid_t, gid_t>> user = std::nullopt;
  // When set, standard input is a pipe: `input` is written to it, then this runs while the
  // program does, then the pipe is closed.
  std::function<void(pid_t program, int inputPipe)> whileRunning = nullptr;
};

struct CliResult {
  int status = -1;  // exit status, or -1 when the process did not exit normally
  int signal = 0;   // the signal that ended it, if one did
  std::string output;
  std::string error;
};

// A scratch directory, removed with everything in it.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  std::filesystem::path Path(const std::string& name) const { return path_ / name; }
  std::filesystem::path Root() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& contents);

CliResult RunCli(const CliCall& call);

// The user `nobody` when this process is root, so that a test can run the program as someone
// else; nothing for an ordinary user, who has no second user to run as.
std::optional<std::pair<uid_t, gid_t>> OtherUser();

// A group the user belongs to besides its effective one; nothing when it has only that one.
std::optional<gid_t> AnotherOfOnesGroups();
// One thing typed on the terminal once the terminal shows `after` (past what earlier steps saw).
struct Typing {
  std::string after;
  std::string typed;
};

// The same with a pseudo-terminal as controlling terminal and standard input: the steps are typed
// in turn, and `screen` receives all that the terminal showed.
CliResult RunCliOnTerminal(const CliCall& call, const std::vector<Typing>& steps,
                           std::string& screen);

}  // namespace velorna::test
