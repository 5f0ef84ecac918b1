// SPDX-License-Identifier: MIT
// The command line of velorna-cli, parsed into what to do; the passphrase itself never comes
// from here, only where to find it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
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

extern const char* const kUsageText;

}  // namespace velorna::cli
