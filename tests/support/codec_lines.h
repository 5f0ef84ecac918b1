// SPDX-License-Identifier: MIT
// LineCodec in the forms only tests and fuzzers want: a whole list of lines at once, and one line
// returned as a new string. The product reuses its buffers line after line instead.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/line_codec.h"

namespace velorna {

inline std::string Transformed(LineCodec& codec, std::string_view line) {
  std::string result;
  codec.Transform(line, result);
  return result;
}

// One pass over all lines with one keyed object, the CFB state running across them.
inline std::vector<std::string> CodecLines(std::string_view passphrase, Direction direction,
                                           const std::vector<std::string>& lines) {
  LineCodec codec(passphrase, direction);
  std::vector<std::string> results;
  results.reserve(lines.size());
  for (const std::string& line : lines) results.push_back(Transformed(codec, line));
  return results;
}

}  // namespace velorna
