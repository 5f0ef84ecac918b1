// SPDX-License-Identifier: MIT
#include "tests/cli/cli_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace velorna::test {

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velorna-cli-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

namespace {

// Starts velorna-cli with standard input opened from `inputPath` (or the read end of
// `inputPipe`), in a session of its own: when the input is a terminal, opening it there makes it
// the session's controlling terminal.
pid_t Spawn(const CliCall& call, const std::string& inputPath, const ScratchDirectory& streams,
            const int* inputPipe = nullptr) {
  if (call.descriptor3) WriteFile(streams.Path("fd3"), *call.descriptor3);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (call.standardInputClosed) {
    posix_spawn_file_actions_addclose(&actions, 0);
  } else if (call.standardInputDescriptor) {
    posix_spawn_file_actions_adddup2(&actions, *call.standardInputDescriptor, 0);
  } else if (inputPipe != nullptr) {
    posix_spawn_file_actions_adddup2(&actions, inputPipe[0], 0);
    posix_spawn_file_actions_addclose(&actions, inputPipe[0]);
    posix_spawn_file_actions_addclose(&actions, inputPipe[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDWR, 0);
  }
  const std::string outputPath = call.standardOutput.value_or(streams.Path("out"));
  posix_spawn_file_actions_addopen(
      &actions, 1, outputPath.c_str(),
      O_WRONLY | O_CREAT | (call.standardOutputAppends ? O_APPEND : O_TRUNC), 0600);
  posix_spawn_file_actions_addopen(&actions, 2, streams.Path("err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (call.descriptor3) {
    posix_spawn_file_actions_addopen(&actions, 3, streams.Path("fd3").c_str(), O_RDONLY, 0);
  } else {
    posix_spawn_file_actions_addclose(&actions, 3);  // whatever this process has open there
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The signals a test sends act as they do for a user, whatever this process ignores.
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGTSTP}) sigaddset(&defaults, signalNumber);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> argumentStrings = {VELORNA_CLI_PATH};
  // What a shell sets up before it starts the program in its place.
  std::string setUp;
  if (call.memoryLimitKiB) setUp += "ulimit -v " + std::to_string(*call.memoryLimitKiB) + " && ";
  if (call.hangUpIgnored) setUp += "trap '' HUP && ";
  if (call.umask) {
    char mask[8];
    std::snprintf(mask, sizeof mask, "%03o", static_cast<unsigned>(*call.umask));
    setUp += "umask " + std::string(mask) + " && ";
  }
  if (!setUp.empty()) {
    argumentStrings = {"/bin/sh", "-c", setUp + R"(exec "$@")", "sh", VELORNA_CLI_PATH};
  }
  if (call.user) {
    argumentStrings.insert(
        argumentStrings.begin(),
        {"/usr/bin/setpriv", "--reuid=" + std::to_string(call.user->first),
         "--regid=" + std::to_string(call.user->second), "--clear-groups", "--"});
  }
  argumentStrings.insert(argumentStrings.end(), call.arguments.begin(), call.arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : argumentStrings) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // The sanitizers' settings reach the child, so that a sanitized build checks it too.
  std::vector<std::string> environmentStrings = call.environment;
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    std::string value = std::getenv(name) != nullptr ? std::getenv(name) : "";
    // A preloaded library comes before AddressSanitizer's runtime, which it must be told to accept.
    if (call.preload && name == std::string_view("ASAN_OPTIONS")) {
      value += (value.empty() ? "" : ":") + std::string("verify_asan_link_order=0");
    }
    if (!value.empty()) environmentStrings.push_back(std::string(name) + "=" + value);
  }
  if (call.preload) environmentStrings.push_back("LD_PRELOAD=" + *call.preload);
  std::vector<char*> envp;
  for (std::string& variable : environmentStrings) envp.push_back(variable.data());
  envp.push_back(nullptr);

  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) throw std::runtime_error("cannot start " VELORNA_CLI_PATH);
  return child;
}

CliResult Wait(pid_t child, const ScratchDirectory& streams) {
  int waitStatus = 0;
  while (waitpid(child, &waitStatus, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  CliResult result;
  result.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
  result.signal = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
  result.output = ReadFile(streams.Path("out"));
  result.error = ReadFile(streams.Path("err"));
  return result;
}

// Reads what the terminal shows until `expected` appears past `from` or nothing more comes for
// 10 seconds; returns where the search for the next one starts.
std::size_t ReadScreenUntil(int terminal, std::string& screen, std::string_view expected,
                            std::size_t from = 0) {
  for (;;) {
    if (const std::size_t found = screen.find(expected, from); found != std::string::npos) {
      return found + expected.size();
    }
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, 10000) <= 0) return screen.size();
    char buffer[256];
    const ssize_t count = read(terminal, buffer, sizeof buffer);
    if (count <= 0) return screen.size();  // EIO once the child has closed the terminal
    screen.append(buffer, static_cast<std::size_t>(count));
  }
}

}  // namespace

std::optional<std::pair<uid_t, gid_t>> OtherUser() {
  if (geteuid() != 0) return std::nullopt;
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) return std::nullopt;
  return std::pair{nobody->pw_uid, nobody->pw_gid};
}

std::optional<gid_t> AnotherOfOnesGroups() {
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(getgroups(0, nullptr), 0)));
  groups.resize(static_cast<std::size_t>(
      std::max(getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
  for (const gid_t group : groups) {
    if (group != getegid()) return group;
  }
  return std::nullopt;
}

CliResult RunCli(const CliCall& call) {
  // Files rather than pipes: nothing to interleave, so no deadlock on large outputs.
  ScratchDirectory streams;
  if (!call.whileRunning) {
    WriteFile(streams.Path("in"), call.input);
    return Wait(Spawn(call, streams.Path("in"), streams), streams);
  }
  int inputPipe[2];
  if (pipe2(inputPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = Spawn(call, "", streams, inputPipe);
  close(inputPipe[0]);
  if (write(inputPipe[1], call.input.data(), call.input.size()) < 0) {
    throw std::runtime_error("write failed");
  }
  call.whileRunning(child, inputPipe[1]);
  close(inputPipe[1]);
  return Wait(child, streams);
}

CliResult RunCliOnTerminal(const CliCall& call, const std::vector<Typing>& steps,
                           std::string& screen) {
  ScratchDirectory streams;
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const pid_t child = Spawn(call, ptsname(terminal), streams);
  // Type only once the prompt is up: echo is off by then, and nothing typed is flushed.
  std::size_t seen = 0;
  for (const Typing& step : steps) {
    seen = ReadScreenUntil(terminal, screen, step.after, seen);
    if (write(terminal, step.typed.data(), step.typed.size()) < 0) {
      throw std::runtime_error("write failed");
    }
  }
  // Whatever it waits for now is not coming: the end of input ends it.
  if (write(terminal, "\x04", 1) < 0) throw std::runtime_error("write failed");
  CliResult result = Wait(child, streams);
  ReadScreenUntil(terminal, screen, "\x01never shown");
  close(terminal);
  return result;
}

}  // namespace velorna::test
