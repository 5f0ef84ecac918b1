// SPDX-License-Identifier: MIT
// The line loop of velorna-cli: reads lines one at a time, transforms each and writes it with its
// own line break, in memory that does not grow with the input (only with its longest line).
#pragma once

#include <cstdio>
#include <string>

#include "app/line_codec.h"

namespace velorna::cli {

struct StreamSettings {
  Direction direction = Direction::Encode;
  bool raw = false;       // bytes as they are, instead of UTF-8 text <-> Windows-1252
  std::string inputName;  // for messages
};

// Throws CliError on a read or write failure, ETextModel on a line that cannot be encoded, and
// the framework's ETooLongForOneCall; every message names the line.
void TransformStream(std::FILE* input, std::FILE* output, LineCodec& codec,
                     const StreamSettings& settings);

}  // namespace velorna::cli
