// SPDX-License-Identifier: MIT
// The core of the encode and decode commands: one Blowfish object keyed once from the SHA-1 digest
// of the passphrase, transforming lines in order with the 8-bit CFB state running across them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "crypto/checked_count.h"

namespace velorna {

class TBlowfish;

enum class Direction { Encode, Decode };

class LineCodec {
 public:
  // passphrase: the bytes the cipher sees (already Windows-1252 and lower-cased by the caller).
  // Only read, never copied: a caller holding it in a SecretString keeps the one copy there is.
  LineCodec(std::string_view passphrase, Direction direction);
  ~LineCodec();  // wipes the cipher
  LineCodec(const LineCodec&) = delete;
  LineCodec& operator=(const LineCodec&) = delete;

  // Transforms the next line (bytes, no line break) into result, a buffer that the caller reuses
  // from line to line, so that a long run of lines costs no allocation per line. A line longer
  // than the framework's 32-bit counts can carry is refused with its ETooLongForOneCall, result
  // untouched.
  void Transform(std::string_view line, std::string& result);

 private:
  Direction direction_;
  std::unique_ptr<TBlowfish> cipher_;
};

}  // namespace velorna
