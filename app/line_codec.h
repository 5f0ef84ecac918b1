// The core of the encode and decode commands: one Blowfish object keyed once from the SHA-1 digest
// of the passphrase, transforming lines in order with the 8-bit CFB state running across them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velorna {

class TBlowfish;

enum class Direction { Encode, Decode };

class LineCodec {
 public:
  // passphrase: the bytes the cipher sees (already Windows-1252 and lower-cased by the caller).
  LineCodec(const std::string& passphrase, Direction direction);
  ~LineCodec();  // wipes the cipher
  LineCodec(const LineCodec&) = delete;
  LineCodec& operator=(const LineCodec&) = delete;

  // The streaming form: transforms the next line (bytes, no line break).
  std::string Transform(const std::string& line);

  // The list form: one pass over all lines with one keyed object.
  static std::vector<std::string> Run(const std::string& passphrase, Direction direction,
                                      const std::vector<std::string>& lines);

 private:
  Direction direction_;
  std::unique_ptr<TBlowfish> cipher_;
};

}  // namespace velorna
