// SPDX-License-Identifier: MIT
// The command line of velorna-cli, parsed into what to do; the passphrase itself never comes
// from here, only where to find it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velorna::cli {

enum class Command { Encode, Decode, SelfTest, Help, Version };

enum class PassphraseSourceKind { Terminal, Environment, File, FileDescriptor };

struct PassphraseSource {
  PassphraseSourceKind kind = PassphraseSourceKind::Terminal;
  std::string name;  // the variable or the file
  int fileDescriptor = -1;
};

struct Options {
  Command command = Command::Help;
  std::optional<std::string> input;   // nothing: standard input
  std::optional<std::string> output;  // nothing: standard output
  bool raw = false;
  PassphraseSource passphrase;
};

// A command line that makes no sense; exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Options ParseOptions(const std::vector<std::string>& arguments);

// The help, listing only the passphrase sources this system takes.
std::string UsageText();
// Those sources for messages: "--passphrase-env VAR, --passphrase-file F or --passphrase-fd N"
// where descriptors can be given, "--passphrase-env and --passphrase-file" where they cannot.
std::string PassphraseOptions(std::string_view conjunction, bool withValues);

}  // namespace velorna::cli
