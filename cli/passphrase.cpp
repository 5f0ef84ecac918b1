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
#include "cli/read_some.h"
#include "cli/shown_name.h"
#include "cli/text_decoder.h"

namespace velorna::cli {

namespace {

// Far beyond any passphrase; a source that never ends a line (/dev/zero) fails here.
constexpr std::size_t kMaxPassphraseSize = std::size_t{1} << 20;
constexpr std::size_t kBlockSize = 4096;

std::string DescriptorName(int fd) {
  return "descriptor " + std::to_string(fd);
}

// The first line read from a descriptor, without its line break. Nothing past the line is
// consumed ("--passphrase-fd 0" leaves the rest of standard input to be the text): a source that
// can give back what was read past it is read in blocks, any other one byte at a time, unless
// `ownSource` says that nobody reads it after us. A `decoder` reads a file as its editor saved
// it (UTF-16, a byte-order mark); what it reads cannot be given back.
enum class LineEnd { LineBreak, EndOfInput };
LineEnd ReadFirstLine(platform::NativeHandle fd, SecretString& line, const std::string& what,
                      bool ownSource, TextDecoder* decoder = nullptr) {
  const bool giveBack = decoder == nullptr && !ownSource && platform::CanGiveBack(fd);
  const std::size_t blockSize = ownSource || giveBack ? kBlockSize : 1;
  SecretString block(blockSize, '\0');
  SecretString decoded;
  LineEnd end = LineEnd::EndOfInput;
  for (;;) {
    const std::size_t count = ReadSome(fd, block.data(), blockSize, "the passphrase from " + what);
    std::string_view read(block.data(), count);
    if (decoder != nullptr) {
      // At the end the decoder gives what it held once; the next round then ends the loop.
      decoded.clear();
      if (count == 0) {
        decoder->Finish(decoded);
      } else {
        decoder->Decode(read, decoded);
      }
      if (count == 0 && decoded.empty()) break;
      read = decoded;
    } else if (count == 0) {
      break;
    }
    // Reading stops at the first LF: what lies past it is not the passphrase's. (A stream cannot
    // give back the byte after a CR; the line is cut at any other break below.)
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
  // Notepad starts a file with a byte-order mark; it is no part of the passphrase.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (std::string_view(line).starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
  // The first line only, cut at any break, as the text's lines are split.
  std::string_view whole(line);
  if (const std::optional<LineSpan<char>> first = TakeLine(whole, LineRule::Text))
    line.resize(first->text.size());
  return end;
}

void AskOnTerminal(bool confirm, SecretString& passphrase) {
  std::optional<platform::Terminal> terminal = platform::Terminal::Open();
  if (!terminal) {
    throw CliError("no passphrase: there is no terminal to ask on; give it with " +
                   PassphraseOptions("or", true));
  }
  const auto prompt = [&](std::string_view text) {
    try {
      terminal->StartPrompt(text);
    } catch (const platform::SystemError& error) {
      throw SystemFailure("cannot use the terminal", error);
    }
  };
  prompt("Passphrase: ");
  if (ReadFirstLine(terminal->Handle(), passphrase, "the terminal", false) == LineEnd::EndOfInput &&
      passphrase.empty()) {
    throw CliError("no passphrase was typed");
  }
  // A typing error when encoding would make the cipher text unreadable for good.
  if (confirm) {
    SecretString again;
    prompt("Again: ");
    ReadFirstLine(terminal->Handle(), again, "the terminal", false);
    if (again != passphrase) {
      throw CliError("the two passphrases typed differ; nothing was encoded");
    }
  }
}

// The passphrase as typed or stored, before any conversion. `input` is the descriptor the text is
// read from.
SecretString ReadPassphrase(const PassphraseSource& source, bool encoding,
                            platform::NativeHandle input) {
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
      const std::string shown = ShownName(source.name);
      // Windows refuses to open a folder as "access denied": the message names the real cause.
      if (platform::KindOf(source.name) == platform::FileKind::Directory) {
        throw CliError("cannot open passphrase file " + shown + ": it is a directory");
      }
      platform::NativeHandle fd;
      try {
        fd = platform::OpenForReading(source.name);
      } catch (const platform::SystemError& error) {
        throw SystemFailure("cannot open passphrase file " + shown, error);
      }
      try {
        // A file read anew from its start would give its first line twice: as the passphrase,
        // then as text.
        if (platform::IsRegularFile(fd) && platform::SameFile(fd, input)) {
          throw CliError("the passphrase file " + shown +
                         " is the input itself; keep the passphrase in a file of its own");
        }
        // Anything else (/dev/stdin on a pipe, a FIFO) is a stream that others read on: nothing
        // past the passphrase's line is taken from it.
        TextDecoder decoder;
        ReadFirstLine(fd, passphrase, shown, platform::IsRegularFile(fd), &decoder);
      } catch (...) {
        platform::Close(fd);
        throw;
      }
      platform::Close(fd);
      break;
    }
    case PassphraseSourceKind::FileDescriptor:
      ReadFirstLine(ClaimPassphraseSource(source), passphrase,
                    DescriptorName(source.fileDescriptor), false);
      break;
    case PassphraseSourceKind::Terminal:
      AskOnTerminal(encoding, passphrase);
      break;
  }
  if (encoding && passphrase.empty()) {
    throw CliError(
        "the passphrase is empty: cipher text made with it would protect nothing; give one");
  }
  // The window's passphrase box cannot take a control character: cipher text keyed with one
  // could be decoded nowhere else. Decoding still takes it, for what was made so.
  if (encoding && std::ranges::any_of(passphrase, [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == '\x7F';
      })) {
    throw CliError(
        "the passphrase has a control character (a tab, a NUL, ...), which the window's "
        "passphrase box cannot take; nothing was encoded");
  }
  return passphrase;
}

}  // namespace

platform::NativeHandle ClaimPassphraseSource(const PassphraseSource& source) {
  if (source.kind != PassphraseSourceKind::FileDescriptor) return {};
  const std::optional<platform::NativeHandle> handle =
      platform::OpenDescriptor(source.fileDescriptor);
  if (!handle) throw CliError(DescriptorName(source.fileDescriptor) + " is not open");
  return *handle;
}

std::unique_ptr<PieceCodec> KeyedCodec(const PassphraseSource& source, Direction direction,
                                       platform::NativeHandle input) {
  const SecretString passphrase = ReadPassphrase(source, direction == Direction::Encode, input);
  try {
    return std::make_unique<PieceCodec>(PassphraseKey(passphrase), direction);
  } catch (const ETextModel&) {
    throw CliError(
        "the passphrase must be UTF-8 text whose every character has a Windows-1252 byte, as "
        "the window's passphrase box takes");
  }
}

}  // namespace velorna::cli
