// SPDX-License-Identifier: MIT
#include "cli/text_decoder.h"

#include "app/utf16.h"
#include "crypto/secure_wipe.h"

namespace velorna::cli {

namespace {

// Turns bytes that arrive in pieces into UTF-8. The first ones gather in mark_ until Decide
// settles encoding_; after that DecodeTo either appends bytes unchanged or pairs them into code
// units, which PutUnit joins into characters. Half a unit or half a surrogate pair stays in the
// object between calls, so Finish has to follow the last piece or that rest is lost.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";

}  // namespace

TextDecoder::~TextDecoder() {
  SecureFill(mark_, 0, sizeof mark_);
  SecureFill(&firstByte_, 0, sizeof firstByte_);
  SecureFill(&highSurrogate_, 0, sizeof highSurrogate_);
}

void TextDecoder::Decode(std::string_view bytes, std::string& utf8) {
  DecodeTo(bytes, utf8);
}

void TextDecoder::Decode(std::string_view bytes, SecretString& utf8) {
  DecodeTo(bytes, utf8);
}

void TextDecoder::Finish(std::string& utf8) {
  FinishTo(utf8);
}

void TextDecoder::Finish(SecretString& utf8) {
  FinishTo(utf8);
}

template <class Out>
void TextDecoder::DecodeTo(std::string_view bytes, Out& utf8) {
  // Byte by byte, so that what follows the mark stays in `bytes`: FF FE 41 00 is decided at FE and
  // leaves 41 00 for the loop below. Three bytes always decide, so mark_ cannot overflow.
  while (encoding_ == Encoding::Undecided && !bytes.empty()) {
    mark_[markLength_++] = bytes.front();
    bytes.remove_prefix(1);
    Decide(false, utf8);
  }
  if (encoding_ == Encoding::Utf8) {
    utf8.append(bytes);
    return;
  }
  const bool littleEndian = encoding_ == Encoding::Utf16LittleEndian;
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    if (!haveFirstByte_) {
      firstByte_ = value;
      haveFirstByte_ = true;
      continue;
    }
    haveFirstByte_ = false;
    PutUnit(littleEndian ? static_cast<char16_t>(firstByte_ | value << 8)
                         : static_cast<char16_t>(firstByte_ << 8 | value),
            utf8);
  }
}

template <class Out>
void TextDecoder::FinishTo(Out& utf8) {
  if (encoding_ == Encoding::Undecided) Decide(true, utf8);
  // One U+FFFD stands for the whole unfinished end, even when both a high surrogate and an odd
  // byte are waiting.
  if (highSurrogate_ != 0 || haveFirstByte_) AppendCharacterAsUtf8(kReplacementCharacter, utf8);
  highSurrogate_ = 0;
  haveFirstByte_ = false;
}

template <class Out>
void TextDecoder::Decide(bool atEnd, Out& utf8) {
  const std::string_view start(mark_, markLength_);
  if (start == kUtf8Mark) {
    encoding_ = Encoding::Utf8;
  } else if (start == kLittleEndianMark) {
    encoding_ = Encoding::Utf16LittleEndian;
  } else if (start == kBigEndianMark) {
    encoding_ = Encoding::Utf16BigEndian;
  } else if (!atEnd && (kUtf8Mark.starts_with(start) || kLittleEndianMark.starts_with(start) ||
                        kBigEndianMark.starts_with(start))) {
    return;  // it may still become a mark
  } else {
    encoding_ = Encoding::Utf8;
    // EF BB 41 gets here at its third byte, and all three are passed on. `start` looks into mark_,
    // so the wipe below must come after this.
    utf8.append(start);  // no mark: the bytes are text
  }
  SecureFill(mark_, 0, sizeof mark_);
  markLength_ = 0;
}

template <class Out>
void TextDecoder::PutUnit(char16_t unit, Out& utf8) {
  const bool isHigh = unit >= 0xD800 && unit <= 0xDBFF;
  const bool isLow = unit >= 0xDC00 && unit <= 0xDFFF;
  if (highSurrogate_ != 0) {
    const char16_t pair[] = {highSurrogate_, unit};
    highSurrogate_ = 0;
    if (isLow) {
      AppendUtf16AsUtf8(std::u16string_view(pair, 2), utf8);
      return;
    }
    // The waiting half had no partner, and the new unit is still to be handled: D83D 0041 gives
    // U+FFFD and then "A", while D83D D83D leaves the second one waiting.
    AppendCharacterAsUtf8(kReplacementCharacter, utf8);
  }
  if (isHigh) {
    highSurrogate_ = unit;
  } else {
    AppendCharacterAsUtf8(isLow ? kReplacementCharacter : char32_t{unit}, utf8);
  }
}

}  // namespace velorna::cli
