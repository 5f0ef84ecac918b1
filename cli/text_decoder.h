// SPDX-License-Identifier: MIT
// A text input as editors save it, into the UTF-8 the rest of the CLI reads: Windows' editors
// start a file with a byte-order mark and save "Unicode" as UTF-16. The first bytes decide: a
// UTF-16 little- or big-endian mark makes the rest UTF-16 of that order, a UTF-8 mark is dropped,
// and anything else passes unchanged. The input comes in pieces as read, so a character may be
// cut between two of them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "crypto/secret_memory.h"

namespace velorna::cli {

class TextDecoder {
 public:
  enum class Encoding { Undecided, Utf8, Utf16LittleEndian, Utf16BigEndian };

  TextDecoder() = default;
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;
  // What it holds may be part of a passphrase.
  ~TextDecoder();

  // Appends the UTF-8 of `bytes`; a character cut at their end waits for the next piece.
  void Decode(std::string_view bytes, std::string& utf8);
  void Decode(std::string_view bytes, SecretString& utf8);
  // At the end of the input: a UTF-16 character left unfinished (an odd byte, the first half of
  // a surrogate pair) becomes U+FFFD, and a few bytes that only began a mark are text.
  void Finish(std::string& utf8);
  void Finish(SecretString& utf8);

  Encoding Detected() const { return encoding_; }

 private:
  template <class Out>
  void DecodeTo(std::string_view bytes, Out& utf8);
  template <class Out>
  void FinishTo(Out& utf8);
  template <class Out>
  void Decide(bool atEnd, Out& utf8);
  template <class Out>
  void PutUnit(char16_t unit, Out& utf8);

  Encoding encoding_ = Encoding::Undecided;
  char mark_[3] = {};  // the first bytes, until they show whether they are a mark
  std::size_t markLength_ = 0;
  unsigned char firstByte_ = 0;  // of a UTF-16 code unit whose second byte is still to come
  bool haveFirstByte_ = false;
  char16_t highSurrogate_ = 0;  // waiting for the second half of its pair
};

}  // namespace velorna::cli
