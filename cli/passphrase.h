// SPDX-License-Identifier: MIT
// Where velorna-cli gets its passphrase: an environment variable, the first line of a file or a
// descriptor, or the terminal with echo off. Never the command line.
#pragma once

#include "cli/options.h"
#include "cli/secret.h"

namespace velorna::cli {

// The passphrase as typed or stored, before any conversion; throws CliError when there is none.
void ReadPassphrase(const PassphraseSource& source, Secret& passphrase);

// The bytes the cipher is keyed with: in text mode the UTF-8 passphrase as Windows-1252 bytes,
// in raw mode its bytes as they are; then lower-cased as the window's passphrase box does.
void PassphraseBytes(Secret& passphrase, bool raw, Secret& bytes);

}  // namespace velorna::cli
