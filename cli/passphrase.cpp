// SPDX-License-Identifier: MIT
#include "cli/passphrase.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/text_model.h"
#include "cli/cli_error.h"
#include "cli/platform.h"
#include "crypto/secure_wipe.h"

namespace velorna::cli {

namespace {

constexpr const char* kNoTerminal =
    "no passphrase: there is no terminal to ask on; give it with --passphrase-env VAR, "
    "--passphrase-file F or --passphrase-fd N";
// Far beyond any passphrase; a source that never ends a line (/dev/zero) fails here.
constexpr std::size_t kMaxPassphraseSize = std::size_t{1} << 20;
constexpr std::size_t kBlockSize = 4096;

std::string DescriptorName(int fd) {
  return "descriptor " + std::to_string(fd);
}

// Wiped when done, since it holds passphrase bytes.
class ReadBlock {
 public:
  ~ReadBlock() { SecureFill(bytes_.data(), 0, bytes_.size()); }
  char* Data() { return bytes_.data(); }

 private:
  std::array<char, kBlockSize> bytes_{};
};

// The first line read from a descriptor, without its line break. Nothing past the line is
// consumed ("--passphrase-fd 0" leaves the rest of standard input to be the text): a source that
// can give back what was read past it is read in blocks, any other one byte at a time, unless
// `ownSource` says that nobody reads it after us.
enum class LineEnd { LineBreak, EndOfInput };
LineEnd ReadFirstLine(int fd, Secret& line, const std::string& what, bool ownSource) {
  const bool giveBack = !ownSource && platform::CanGiveBack(fd);
  const std::size_t blockSize = ownSource || giveBack ? kBlockSize : 1;
  ReadBlock block;
  LineEnd end = LineEnd::EndOfInput;
  for (;;) {
    const std::size_t count =
        platform::ReadSome(fd, block.Data(), blockSize, "the passphrase from " + what);
    if (count == 0) break;
    const std::string_view read(block.Data(), count);
    const std::size_t lineBreak = read.find('\n');
    const std::string_view piece = read.substr(0, lineBreak);
    if (line.Bytes().size() + piece.size() > kMaxPassphraseSize) {
      throw CliError("the passphrase from " + what + " is longer than 1 MiB");
    }
    line.Append(piece);
    if (lineBreak != std::string_view::npos) {
      if (giveBack) platform::GiveBack(fd, count - lineBreak - 1);
      end = LineEnd::LineBreak;
      break;
    }
  }
  std::string& bytes = line.Bytes();
  if (end == LineEnd::LineBreak && !bytes.empty() && bytes.back() == '\r') {
    bytes.back() = 0;
    bytes.pop_back();
  }
  return end;
}

void AskOnTerminal(bool confirm, Secret& passphrase) {
  std::optional<platform::Terminal> terminal = platform::Terminal::Open();
  if (!terminal) throw CliError(kNoTerminal);
  terminal->StartPrompt("Passphrase: ");
  if (ReadFirstLine(terminal->Descriptor(), passphrase, "the terminal", false) ==
          LineEnd::EndOfInput &&
      passphrase.Bytes().empty()) {
    throw CliError("no passphrase was typed");
  }
  // A typing error when encoding would make the cipher text unreadable for good.
  if (confirm) {
    Secret again;
    terminal->StartPrompt("Again: ");
    ReadFirstLine(terminal->Descriptor(), again, "the terminal", false);
    if (again.Bytes() != passphrase.Bytes()) {
      throw CliError("the two passphrases typed differ; nothing was encoded");
    }
  }
}

}  // namespace

void ClaimPassphraseSource(const PassphraseSource& source) {
  if (source.kind == PassphraseSourceKind::FileDescriptor &&
      !platform::IsDescriptorOpen(source.fileDescriptor)) {
    throw CliError(DescriptorName(source.fileDescriptor) + " is not open");
  }
}

void ReadPassphrase(const PassphraseSource& source, bool encoding, Secret& passphrase) {
  switch (source.kind) {
    case PassphraseSourceKind::Environment: {
      const std::optional<std::string_view> value = platform::EnvironmentVariable(source.name);
      if (!value) throw CliError("environment variable " + source.name + " is not set");
      if (value->size() > kMaxPassphraseSize) {
        throw CliError("the passphrase from environment variable " + source.name +
                       " is longer than 1 MiB");
      }
      passphrase.Append(*value);
      platform::ScrubEnvironmentVariable(source.name);
      break;
    }
    case PassphraseSourceKind::File: {
      const int fd = platform::OpenForReading(source.name);
      if (fd < 0) {
        throw CliError(platform::SystemErrorText("cannot open passphrase file " + source.name));
      }
      try {
        ReadFirstLine(fd, passphrase, source.name, true);
      } catch (...) {
        platform::CloseDescriptor(fd);
        throw;
      }
      platform::CloseDescriptor(fd);
      break;
    }
    case PassphraseSourceKind::FileDescriptor:
      ClaimPassphraseSource(source);
      ReadFirstLine(source.fileDescriptor, passphrase, DescriptorName(source.fileDescriptor),
                    false);
      break;
    case PassphraseSourceKind::Terminal:
      AskOnTerminal(encoding, passphrase);
      break;
  }
  if (encoding && passphrase.Bytes().empty()) {
    throw CliError(
        "the passphrase is empty: cipher text made with it would protect nothing; give one");
  }
}

void PassphraseBytes(Secret& passphrase, Secret& bytes) {
  // Windows-1252 never needs more bytes than UTF-8: the conversion stays in the reserved block.
  bytes.Reserve(passphrase.Bytes().size());
  try {
    AppendTextAsBytes(passphrase.Bytes(), bytes.Bytes(), "passphrase");
  } catch (const ETextModel&) {
    // The text model's message names the character and its place: not for a secret.
    throw CliError(
        "the passphrase must be UTF-8 text whose every character has a Windows-1252 byte, as "
        "the window's passphrase box takes");
  }
  bytes.Bytes() = LowerCasePassphrase(std::move(bytes.Bytes()));
}

}  // namespace velorna::cli
