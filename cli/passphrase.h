// SPDX-License-Identifier: MIT
// Where velorna-cli gets its passphrase: an environment variable, the first line of a file or a
// descriptor, or the terminal with echo off. Never the command line.
#pragma once

#include "cli/options.h"
#include "cli/secret.h"

namespace velorna::cli {

// Makes sure a descriptor given for the passphrase is open before any file is opened, which could
// otherwise take its number and be read as the passphrase. Throws CliError.
void ClaimPassphraseSource(const PassphraseSource& source);

// The passphrase as typed or stored, before any conversion; throws CliError when there is none, or
// when it is empty and `encoding` (cipher text made with no passphrase protects nothing; decoding
// still takes one, for old cipher text). When encoding at the terminal, it is asked twice.
void ReadPassphrase(const PassphraseSource& source, bool encoding, Secret& passphrase);

// The bytes the cipher is keyed with, in every mode: the UTF-8 passphrase as Windows-1252 bytes,
// lower-cased as the window's passphrase box does. Errors never quote the passphrase.
void PassphraseBytes(Secret& passphrase, Secret& bytes);

}  // namespace velorna::cli
