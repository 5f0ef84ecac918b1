// SPDX-License-Identifier: MIT
#include "cli/passphrase.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "app/text_model.h"
#include "cli/cli_error.h"

namespace velorna::cli {

namespace {

constexpr const char* kNoTerminal =
    "no passphrase: there is no terminal to ask on; give it with --passphrase-env VAR, "
    "--passphrase-file F or --passphrase-fd N";
constexpr int kPromptSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};

// The first line read from a descriptor, without its line break. One byte at a time, so that
// nothing past the line is consumed: "--passphrase-fd 0" leaves the rest of standard input to
// be the text.
enum class LineEnd { LineBreak, EndOfInput };
LineEnd ReadFirstLine(int fd, Secret& line, const std::string& what) {
  for (;;) {
    char byte = 0;
    const ssize_t count = read(fd, &byte, 1);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) throw CliError(SystemErrorText("cannot read the passphrase from " + what));
    if (count == 0) return LineEnd::EndOfInput;
    if (byte == '\n') break;
    line.Append(byte);
    byte = 0;
  }
  std::string& bytes = line.Bytes();
  if (!bytes.empty() && bytes.back() == '\r') {
    bytes.back() = 0;
    bytes.pop_back();
  }
  return LineEnd::LineBreak;
}

// Echo is restored even when a signal ends the program in the middle of the prompt.
int gTerminal = -1;
termios gSavedSettings;

void RestoreTerminalAndRaise(int signalNumber) {
  tcsetattr(gTerminal, TCSAFLUSH, &gSavedSettings);
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

class EchoOff {
 public:
  explicit EchoOff(int terminal) {
    gTerminal = terminal;
    if (tcgetattr(terminal, &gSavedSettings) != 0) throw CliError(kNoTerminal);
    for (int signalNumber : kPromptSignals) std::signal(signalNumber, RestoreTerminalAndRaise);
    termios quiet = gSavedSettings;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    tcsetattr(terminal, TCSAFLUSH, &quiet);
  }
  ~EchoOff() {
    tcsetattr(gTerminal, TCSAFLUSH, &gSavedSettings);
    for (int signalNumber : kPromptSignals) std::signal(signalNumber, SIG_DFL);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;
};

void AskOnTerminal(Secret& passphrase) {
  const int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) throw CliError(kNoTerminal);
  try {
    EchoOff echoOff(terminal);
    constexpr std::string_view kPrompt = "Passphrase: ";
    if (write(terminal, kPrompt.data(), kPrompt.size()) < 0) throw CliError(kNoTerminal);
    if (ReadFirstLine(terminal, passphrase, "the terminal") == LineEnd::EndOfInput &&
        passphrase.Bytes().empty()) {
      throw CliError("no passphrase was typed");
    }
  } catch (...) {
    close(terminal);
    throw;
  }
  close(terminal);
}

}  // namespace

std::string SystemErrorText(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

void ReadPassphrase(const PassphraseSource& source, Secret& passphrase) {
  switch (source.kind) {
    case PassphraseSourceKind::Environment: {
      const char* value = std::getenv(source.name.c_str());
      if (value == nullptr) throw CliError("environment variable " + source.name + " is not set");
      const std::size_t length = std::strlen(value);
      passphrase.Reserve(length);
      passphrase.Bytes().append(value, length);
      return;
    }
    case PassphraseSourceKind::File: {
      const int fd = open(source.name.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) throw CliError(SystemErrorText("cannot open passphrase file " + source.name));
      try {
        ReadFirstLine(fd, passphrase, source.name);
      } catch (...) {
        close(fd);
        throw;
      }
      close(fd);
      return;
    }
    case PassphraseSourceKind::FileDescriptor: {
      const std::string name = "descriptor " + std::to_string(source.fileDescriptor);
      if (fcntl(source.fileDescriptor, F_GETFD) < 0) throw CliError(name + " is not open");
      ReadFirstLine(source.fileDescriptor, passphrase, name);
      return;
    }
    case PassphraseSourceKind::Terminal:
      AskOnTerminal(passphrase);
      return;
  }
}

void PassphraseBytes(Secret& passphrase, bool raw, Secret& bytes) {
  // Windows-1252 never needs more bytes than UTF-8: the conversion stays in the reserved block.
  bytes.Reserve(passphrase.Bytes().size());
  if (raw) {
    bytes.Bytes().append(passphrase.Bytes());
  } else {
    AppendTextAsBytes(passphrase.Bytes(), bytes.Bytes(), "passphrase");
  }
  bytes.Bytes() = LowerCasePassphrase(std::move(bytes.Bytes()));
}

}  // namespace velorna::cli
