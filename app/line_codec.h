// SPDX-License-Identifier: MIT
// The core of the encode and decode commands: one Blowfish object keyed once from the SHA-1 digest
// of the passphrase, transforming lines in order with the 8-bit CFB state running across them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/component.h"

namespace velorna {

class TBlowfish;

enum class Direction { Encode, Decode };

// A line longer than the framework's 32-bit lengths can carry; refused rather than cut.
class ELineTooLong : public Exception {
 public:
  using Exception::Exception;
};

class LineCodec {
 public:
  // passphrase: the bytes the cipher sees (already Windows-1252 and lower-cased by the caller).
  // Only read, never copied: a caller holding it in a SecretString keeps the one copy there is.
  LineCodec(std::string_view passphrase, Direction direction);
  ~LineCodec();  // wipes the cipher
  LineCodec(const LineCodec&) = delete;
  LineCodec& operator=(const LineCodec&) = delete;

  // The streaming form: transforms the next line (bytes, no line break).
  std::string Transform(const std::string& line);
  // The same, into a result buffer that the caller reuses from line to line, so that a long run
  // of lines costs no allocation per line. Gives exactly what Transform gives.
  void Transform(std::string_view line, std::string& result);

  // The list form: one pass over all lines with one keyed object.
  static std::vector<std::string> Run(std::string_view passphrase, Direction direction,
                                      const std::vector<std::string>& lines);

  // The longest line (in bytes) that a direction accepts: the Base64 text of a line must fit the
  // framework's signed 32-bit counts. Checked here so the refusal can name the line's limit.
  static std::size_t MaxLineLength(Direction direction);

 private:
  void CheckLength(std::size_t length) const;

  Direction direction_;
  std::unique_ptr<TBlowfish> cipher_;
};

}  // namespace velorna
