// SPDX-License-Identifier: MIT
// Where velorna-cli gets its passphrase: an environment variable, the first line of a file or a
// descriptor, or the terminal with echo off. Never the command line.
#pragma once

#include <memory>

#include "app/line_codec.h"
#include "cli/options.h"
#include "cli/platform.h"
#include "crypto/secret_memory.h"

namespace velorna::cli {

// Makes sure a descriptor given for the passphrase is open before any file is opened, which could
// otherwise take its number and be read as the passphrase; its handle. Throws CliError.
platform::NativeHandle ClaimPassphraseSource(const PassphraseSource& source);

// The codec for a command, keyed from the passphrase that `source` gives; no copy of the
// passphrase outlives the call. Whatever the source, the passphrase is its UTF-8 text taken as the
// window's passphrase box takes a paste (app/passphrase_rule.h): the first line, cut at any break,
// lower-cased, refused whole for a character with no Windows-1252 byte; it keys the cipher as
// those bytes, in every mode. A file and a descriptor give their first line, a byte-order mark
// before it dropped; a variable its whole value. Throws CliError when there is none, when the rule
// refuses it (the message never quotes the passphrase), or when it is empty and `direction`
// encodes (cipher text made with no passphrase protects nothing; decoding still takes one, for
// old cipher text). When encoding at the terminal, it is asked twice, and the two entries must
// give the same key. A passphrase file that is the input file itself (handle `input`) is
// refused; one that is not a regular file is read as a descriptor is, taking nothing past its
// first line.
std::unique_ptr<LineCodec> KeyedCodec(const PassphraseSource& source, Direction direction,
                                      platform::NativeHandle input);

}  // namespace velorna::cli
