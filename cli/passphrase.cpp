// SPDX-License-Identifier: MIT
#include "cli/passphrase.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "app/line_splitter.h"
#include "app/passphrase_key.h"
#include "app/text_model.h"
#include "cli/cli_error.h"
#include "cli/platform.h"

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

// The first line read from a descriptor, without its line break. Nothing past the line is
// consumed ("--passphrase-fd 0" leaves the rest of standard input to be the text): a source that
// can give back what was read past it is read in blocks, any other one byte at a time, unless
// `ownSource` says that nobody reads it after us.
enum class LineEnd { LineBreak, EndOfInput };
LineEnd ReadFirstLine(int fd, SecretString& line, const std::string& what, bool ownSource) {
  const bool giveBack = !ownSource && platform::CanGiveBack(fd);
  const std::size_t blockSize = ownSource || giveBack ? kBlockSize : 1;
  SecretString block(blockSize, '\0');
  LineEnd end = LineEnd::EndOfInput;
  for (;;) {
    const std::size_t count =
        platform::ReadSome(fd, block.data(), blockSize, "the passphrase from " + what);
    if (count == 0) break;
    const std::string_view read(block.data(), count);
    // Reading stops at the first line break: what lies past it is not the passphrase's.
    const auto lineEnd = static_cast<std::size_t>(std::ranges::find(read, '\n') - read.begin());
    if (line.size() + lineEnd > kMaxPassphraseSize) {
      throw CliError("the passphrase from " + what + " is longer than 1 MiB");
    }
    if (lineEnd == read.size()) {
      line.append(read);
      continue;
    }
    line.append(read.substr(0, lineEnd + 1));
    if (giveBack) platform::GiveBack(fd, count - lineEnd - 1);
    end = LineEnd::LineBreak;
    break;
  }
  // The line without its break, as the text's lines are split.
  std::string_view whole(line);
  if (const std::optional<LineSpan<char>> first = TakeLine(whole, LineRule::Raw))
    line.resize(first->text.size());
  return end;
}

void AskOnTerminal(bool confirm, SecretString& passphrase) {
  std::optional<platform::Terminal> terminal = platform::Terminal::Open();
  if (!terminal) throw CliError(kNoTerminal);
  terminal->StartPrompt("Passphrase: ");
  if (ReadFirstLine(terminal->Descriptor(), passphrase, "the terminal", false) ==
          LineEnd::EndOfInput &&
      passphrase.empty()) {
    throw CliError("no passphrase was typed");
  }
  // A typing error when encoding would make the cipher text unreadable for good.
  if (confirm) {
    SecretString again;
    terminal->StartPrompt("Again: ");
    ReadFirstLine(terminal->Descriptor(), again, "the terminal", false);
    if (again != passphrase) {
      throw CliError("the two passphrases typed differ; nothing was encoded");
    }
  }
}

// The passphrase as typed or stored, before any conversion.
SecretString ReadPassphrase(const PassphraseSource& source, bool encoding) {
  SecretString passphrase;
  switch (source.kind) {
    case PassphraseSourceKind::Environment: {
      const std::optional<std::string_view> value = platform::EnvironmentVariable(source.name);
      if (!value) throw CliError("environment variable " + source.name + " is not set");
      if (value->size() > kMaxPassphraseSize) {
        throw CliError("the passphrase from environment variable " + source.name +
                       " is longer than 1 MiB");
      }
      passphrase.assign(*value);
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
  if (encoding && passphrase.empty()) {
    throw CliError(
        "the passphrase is empty: cipher text made with it would protect nothing; give one");
  }
  return passphrase;
}

}  // namespace

void ClaimPassphraseSource(const PassphraseSource& source) {
  if (source.kind == PassphraseSourceKind::FileDescriptor &&
      !platform::IsDescriptorOpen(source.fileDescriptor)) {
    throw CliError(DescriptorName(source.fileDescriptor) + " is not open");
  }
}

std::unique_ptr<LineCodec> KeyedCodec(const PassphraseSource& source, Direction direction) {
  const SecretString passphrase = ReadPassphrase(source, direction == Direction::Encode);
  try {
    return std::make_unique<LineCodec>(PassphraseKey(passphrase), direction);
  } catch (const ETextModel&) {
    throw CliError(
        "the passphrase must be UTF-8 text whose every character has a Windows-1252 byte, as "
        "the window's passphrase box takes");
  }
}

}  // namespace velorna::cli
