// SPDX-License-Identifier: MIT
#include "cli/passphrase.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "app/encode_guard.h"
#include "app/passphrase_key.h"
#include "app/passphrase_rule.h"
#include "app/utf16.h"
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

// What a descriptor gives up to and with its first LF. Nothing past the line is consumed
// ("--passphrase-fd 0" leaves the rest of standard input to be the text): a source that can give
// back what was read past it is read in blocks, any other one byte at a time, unless `ownSource`
// says that nobody reads it after us. A `decoder` reads a file as its editor saved it (UTF-16, a
// byte-order mark); what it reads cannot be given back.
enum class LineEnd { LineBreak, EndOfInput };
LineEnd ReadFirstLine(platform::NativeHandle fd, SecretString& line, const std::string& what,
                      bool ownSource, TextDecoder* decoder = nullptr) {
  const bool giveBack = decoder == nullptr && !ownSource && platform::CanGiveBack(fd);
  const std::size_t blockSize = ownSource || giveBack ? kBlockSize : 1;
  SecretString block(blockSize, '\0');
  SecretString decoded;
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
      if (count == 0 && decoded.empty()) return LineEnd::EndOfInput;
      read = decoded;
    } else if (count == 0) {
      return LineEnd::EndOfInput;
    }
    // Reading stops at the first LF: what lies past it is not the passphrase's. (A stream cannot
    // give back the byte after a CR; the passphrase rule cuts the line at any other break.)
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
    return LineEnd::LineBreak;
  }
}

// A stored passphrase (a file, or one behind a descriptor) may begin with the byte-order mark that
// Notepad writes: it marks the file's encoding and is no part of the passphrase. Typed or set
// text keeps it, and the passphrase rule refuses it there as the window's box does.
void DropByteOrderMark(SecretString& stored) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (std::string_view(stored).starts_with(kByteOrderMark)) stored.erase(0, kByteOrderMark.size());
}

// What the window's passphrase box keeps of `utf8` pasted whole into it: the first line, cut at
// any break, lower-cased. Bytes that are no UTF-8 read as U+FFFD, which has no Windows-1252 byte,
// so the box's refusal covers them too; the message never quotes the passphrase.
SecretU16String AsTheWindowTakesIt(const SecretString& utf8) {
  SecretU16String text;
  text.reserve(utf8.size());
  AppendUtf8AsUtf16(utf8, text);
  if (!TakePassphrasePiece(text)) {
    throw CliError(
        "the passphrase must be UTF-8 text whose every character has a Windows-1252 byte, as "
        "the window's passphrase box takes");
  }
  return text;
}

SecretU16String AskOnTerminal(bool confirm) {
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
  SecretString typed;
  if (ReadFirstLine(terminal->Handle(), typed, "the terminal", false) == LineEnd::EndOfInput &&
      typed.empty()) {
    throw CliError("no passphrase was typed");
  }
  SecretU16String passphrase = AsTheWindowTakesIt(typed);
  // A typing error when encoding would make the cipher text unreadable for good. The entries are
  // compared as the windows compare them, by the key they give.
  if (confirm && !passphrase.empty()) {
    SecretString again;
    prompt("Again: ");
    ReadFirstLine(terminal->Handle(), again, "the terminal", false);
    if (!RepeatConfirmsPassphrase(passphrase, AsTheWindowTakesIt(again))) {
      throw CliError("the two passphrases typed differ; nothing was encoded");
    }
  }
  return passphrase;
}

// The passphrase as a variable, a file or a descriptor gives it, before any rule. `input` is the
// handle the text is read from.
SecretString ReadGivenPassphrase(const PassphraseSource& source, platform::NativeHandle input) {
  SecretString read;
  switch (source.kind) {
    case PassphraseSourceKind::Environment: {
      const std::optional<std::string_view> value = platform::EnvironmentVariable(source.name);
      if (!value) throw CliError("environment variable " + source.name + " is not set");
      if (value->size() > kMaxPassphraseSize) {
        throw CliError("the passphrase from environment variable " + source.name +
                       " is longer than 1 MiB");
      }
      read.assign(*value);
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
        ReadFirstLine(fd, read, shown, platform::IsRegularFile(fd), &decoder);
      } catch (...) {
        platform::Close(fd);
        throw;
      }
      platform::Close(fd);
      DropByteOrderMark(read);
      break;
    }
    case PassphraseSourceKind::FileDescriptor:
      ReadFirstLine(ClaimPassphraseSource(source), read, DescriptorName(source.fileDescriptor),
                    false);
      DropByteOrderMark(read);
      break;
    case PassphraseSourceKind::Terminal:
      break;  // asked for in ReadPassphrase
  }
  return read;
}

// The passphrase as the window's box would hold it, from any source.
SecretU16String ReadPassphrase(const PassphraseSource& source, bool encoding,
                               platform::NativeHandle input) {
  SecretU16String passphrase = source.kind == PassphraseSourceKind::Terminal
                                   ? AskOnTerminal(encoding)
                                   : AsTheWindowTakesIt(ReadGivenPassphrase(source, input));
  if (encoding && passphrase.empty()) {
    throw CliError(
        "the passphrase is empty: cipher text made with it would protect nothing; give one");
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

std::unique_ptr<LineCodec> KeyedCodec(const PassphraseSource& source, Direction direction,
                                      platform::NativeHandle input) {
  const SecretU16String passphrase = ReadPassphrase(source, direction == Direction::Encode, input);
  // The rule kept only characters with a byte: the key cannot fail here.
  return std::make_unique<LineCodec>(PassphraseKey(passphrase), direction);
}

}  // namespace velorna::cli
