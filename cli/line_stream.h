// SPDX-License-Identifier: MIT
// The line loop of velorna-cli: reads lines a piece at a time, transforms each piece and writes it,
// then the line's own break, in memory that grows neither with the input nor with its lines.
#pragma once

#include <cstddef>
#include <string>

#include "app/line_codec.h"
#include "cli/line_reader.h"
#include "cli/output_file.h"

namespace velorna::cli {

struct StreamSettings {
  Direction direction = Direction::Encode;
  bool raw = false;       // bytes as they are, instead of UTF-8 text <-> Windows-1252
  std::string inputName;  // for messages
  std::size_t pieceSize = LineReader::kDefaultBufferSize;
};

// Throws CliError on a read or write failure and on a line too long for the framework, ETextModel
// on a line that cannot be encoded; every message names the line.
void TransformStream(platform::NativeHandle input, Output& output, LineCodec& codec,
                     const StreamSettings& settings);

}  // namespace velorna::cli
