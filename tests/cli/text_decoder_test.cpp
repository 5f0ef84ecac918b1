// SPDX-License-Identifier: MIT
#include "cli/text_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace velorna::cli {
namespace {

using namespace std::string_literals;

// One decoder sees the first `cut` bytes, then the rest in steps of `pieceSize`, so whatever it
// must remember across a boundary is exercised. `pieceSize` must not be 0 while bytes remain, or
// the loop never advances.
std::string DecodeInPieces(const std::string& bytes, std::size_t cut, std::size_t pieceSize) {
  TextDecoder decoder;
  std::string utf8;
  decoder.Decode(std::string_view(bytes).substr(0, cut), utf8);
  for (std::size_t at = cut; at < bytes.size(); at += pieceSize) {
    decoder.Decode(std::string_view(bytes).substr(at, pieceSize), utf8);
  }
  // Only the end settles an unfinished start: EF BB alone comes out unchanged, and a lone UTF-16
  // high half becomes U+FFFD (EF BF BD).
  decoder.Finish(utf8);
  return utf8;
}

// Every case is also read cut at every place and a byte at a time: the pieces a read gives may
// end anywhere, within a mark, a code unit or a surrogate pair.
TEST(TextDecoder, MarksDecideAndPiecesMayEndAnywhere) {
  const struct {
    const char* what;
    // Inputs with a NUL inside need the `s` suffix, since a plain literal would stop at the first
    // one. Marks are separate literals where the next letter, such as the c of "citt", would
    // extend the hex escape.
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"empty", "", ""},
      {"no mark", "citt\xC3\xA0\r\n", "citt\xC3\xA0\r\n"},
      {"UTF-8 mark dropped",
       "\xEF\xBB\xBF"
       "citt\xC3\xA0\n",
       "citt\xC3\xA0\n"},
      {"UTF-16 LE",
       "\xFF\xFE"
       "c\0i\0\xE0\0\r\0\n\0"s,
       "ci\xC3\xA0\r\n"},
      {"UTF-16 BE, a pair", "\xFE\xFF\0x\xD8\x3D\xDE\x00\x20\xAC"s,
       "x\xF0\x9F\x98\x80\xE2\x82\xAC"},
      {"LE, U+2028 kept for the splitter",
       "\xFF\xFE"
       "a\0\x28\x20"s,
       "a\xE2\x80\xA8"},
      {"only the first mark is one", "\xFF\xFE\xFF\xFE"s, "\xEF\xBB\xBF"},
      {"the start of a mark, then the end", "\xEF\xBB", "\xEF\xBB"},
      {"the start of a mark, then text", "\xEF\xBBx", "\xEF\xBBx"},
      {"one byte of a UTF-16 mark", "\xFF", "\xFF"},
      {"UTF-16 without a mark passes as bytes", "a\0b\0"s, "a\0b\0"s},
      {"LE, an odd last byte",
       "\xFF\xFE"
       "a\0b"s,
       "a\xEF\xBF\xBD"},
      {"LE, a high half at the end", "\xFF\xFE\x3D\xD8"s, "\xEF\xBF\xBD"},
      {"LE, a high half before a letter", "\xFF\xFE\x3D\xD8z\0"s, "\xEF\xBF\xBDz"},
      {"LE, a low half alone", "\xFF\xFE\x00\xDEz\0"s, "\xEF\xBF\xBDz"},
  };
  for (const auto& [what, bytes, utf8] : cases) {
    SCOPED_TRACE(what);
    // With the cut at the end the loop does not run: everything arrives in one call.
    EXPECT_EQ(DecodeInPieces(bytes, bytes.size(), 1), utf8);
    // Cut 0 passes an empty first piece, which must not settle the encoding.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
      EXPECT_EQ(DecodeInPieces(bytes, cut, bytes.size()), utf8) << "cut at " << cut;
    }
    EXPECT_EQ(DecodeInPieces(bytes, 0, 1), utf8) << "a byte at a time";
  }
}

TEST(TextDecoder, DecodesIntoASecretString) {
  TextDecoder decoder;
  SecretString passphrase;
  // The units 0053 and 00E9, low byte first, become 53 and C3 A9.
  decoder.Decode(
      "\xFF\xFE"
      "S\0\xE9\0"s,
      passphrase);
  decoder.Finish(passphrase);
  EXPECT_EQ(std::string_view(passphrase), "S\xC3\xA9");
  // The detected encoding can still be asked for after `Finish`.
  EXPECT_EQ(decoder.Detected(), TextDecoder::Encoding::Utf16LittleEndian);
}

}  // namespace
}  // namespace velorna::cli
