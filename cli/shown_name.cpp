// SPDX-License-Identifier: MIT
#include "cli/shown_name.h"

#include <algorithm>
#include <cstdio>

namespace velorna::cli {

namespace {

// C0 controls and DEL as bytes, and C1 controls as UTF-8 (U+0080..U+009F), which some terminals
// obey too.
std::size_t ControlLength(std::string_view name, std::size_t at) {
  const auto byte = static_cast<unsigned char>(name[at]);
  if (byte < 0x20 || byte == 0x7F) return 1;
  if (byte == 0xC2 && at + 1 < name.size()) {
    const auto next = static_cast<unsigned char>(name[at + 1]);
    if (next >= 0x80 && next <= 0x9F) return 2;
  }
  return 0;
}

std::string Escaped(std::string_view control) {
  std::string escaped = "$'";
  for (const char c : control) {
    switch (c) {
      case '\n':
        escaped += "\\n";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\r':
        escaped += "\\r";
        break;
      case '\x1b':
        escaped += "\\e";
        break;
      default: {
        char octal[8];
        std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
        escaped += octal;
      }
    }
  }
  return escaped + "'";
}

}  // namespace

std::string ShownName(std::string_view name) {
  bool plain = true;
  for (std::size_t at = 0; at < name.size() && plain; ++at) plain = ControlLength(name, at) == 0;
  if (plain) return std::string(name);
  // Quoted runs of ordinary characters, $'...' for each control; a quote inside a run is '\''.
  std::string shown;
  std::string run;
  const auto endRun = [&] {
    if (!run.empty()) shown += "'" + run + "'";
    run.clear();
  };
  for (std::size_t at = 0; at < name.size();) {
    if (const std::size_t length = ControlLength(name, at); length > 0) {
      endRun();
      shown += Escaped(name.substr(at, length));
      at += length;
    } else {
      if (name[at] == '\'') {
        endRun();
        shown += "\\'";
      } else {
        run += name[at];
      }
      ++at;
    }
  }
  endRun();
  return shown;
}

}  // namespace velorna::cli
