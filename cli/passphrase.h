// SPDX-License-Identifier: MIT
// Where velorna-cli gets its passphrase: an environment variable, the first line of a file or a
// descriptor, or the terminal with echo off. Never the command line.
#pragma once

#include <memory>

#include "cli/options.h"
#include "cli/piece_codec.h"
#include "cli/platform.h"
#include "crypto/secret_memory.h"

namespace velorna::cli {

// Makes sure a descriptor given for the passphrase is open before any file is opened, which could
// otherwise take its number and be read as the passphrase; its handle. Throws CliError.
platform::NativeHandle ClaimPassphraseSource(const PassphraseSource& source);

// The codec for a command, keyed from the passphrase that `source` gives; no copy of the
// passphrase outlives the call. The passphrase is read as UTF-8 text and keys the cipher as its
// Windows-1252 bytes, lower-cased as the window's passphrase box does, in every mode. Throws
// CliError when there is none, when it has a character with no such byte (the message never
// quotes the passphrase), or when it is empty and `direction` encodes (cipher text made with no
// passphrase protects nothing; decoding still takes one, for old cipher text). When encoding at
// the terminal, it is asked twice. A passphrase file that is the input file itself (handle
// `input`) is refused; one that is not a regular file is read as a descriptor is, taking nothing
// past its first line. A control character is refused when encoding.
std::unique_ptr<PieceCodec> KeyedCodec(const PassphraseSource& source, Direction direction,
                                       platform::NativeHandle input);

}  // namespace velorna::cli
