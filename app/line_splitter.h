// SPDX-License-Identifier: MIT
// The one line splitter of the job, for UTF-16 (a window's text) and for bytes (a stream or file
// in UTF-8): every line keeps its own break so that the text can be written back unit for unit,
// and a last empty line is not a line.
//
// Text from any front end ends a line where a user sees one: at LF, CR LF, a CR alone (old Mac
// files), U+2028 (Shift+Enter in a text box) and U+2029 (between paragraphs). In bytes the two
// separators are their UTF-8 forms. Raw bytes (velorna-cli --raw) end a line at LF and CR LF only:
// any other byte is data.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace velorna {

enum class LineRule {
  Text,  // LF, CR LF, CR, U+2028, U+2029
  Raw,   // bytes: LF, CR LF
};

template <typename Char>
struct LineSpan {
  std::basic_string_view<Char> text;       // without its break
  std::basic_string_view<Char> lineBreak;  // as it was, or empty for a last line
};

// Where a line break stands in a text, and how many code units it takes.
struct LineBreakPlace {
  std::size_t position = 0;
  std::size_t length = 0;
};

namespace line_splitter_detail {

inline constexpr char16_t kLineSeparator = 0x2028;
inline constexpr char16_t kParagraphSeparator = 0x2029;

// The UTF-8 form of both separators: E2 80 A8 and E2 80 A9.
inline constexpr unsigned char kSeparatorLead = 0xE2, kSeparatorMiddle = 0x80;
inline constexpr unsigned char kLineSeparatorLast = 0xA8, kParagraphSeparatorLast = 0xA9;

// What stands at text[position]: the break's length, 0 for no break, or nothing when the text
// stops before it can be told (a CR or the start of a separator at its very end).
template <typename Char>
constexpr std::optional<std::size_t> BreakLengthAt(std::basic_string_view<Char> text,
                                                   std::size_t position, LineRule rule,
                                                   bool endOfInput) {
  const Char unit = text[position];
  const std::size_t left = text.size() - position;
  if (unit == Char('\n')) return 1;
  if (unit == Char('\r')) {
    if (left >= 2) return text[position + 1] == Char('\n') ? 2 : rule == LineRule::Text ? 1 : 0;
    if (!endOfInput) return std::nullopt;
    return rule == LineRule::Text ? 1 : 0;
  }
  if (rule != LineRule::Text) return 0;
  if constexpr (sizeof(Char) >= 2) {
    return unit == Char(kLineSeparator) || unit == Char(kParagraphSeparator) ? 1 : 0;
  } else {
    if (static_cast<unsigned char>(unit) != kSeparatorLead) return 0;
    const std::size_t present = left < 3 ? left : 3;
    for (std::size_t i = 1; i < present; ++i) {
      const auto byte = static_cast<unsigned char>(text[position + i]);
      const bool fits = i == 1 ? byte == kSeparatorMiddle
                               : byte == kLineSeparatorLast || byte == kParagraphSeparatorLast;
      if (!fits) return 0;
    }
    if (present == 3) return 3;
    return endOfInput ? std::optional<std::size_t>(0) : std::nullopt;
  }
}

}  // namespace line_splitter_detail

// The first line break in text, if the text shows one. endOfInput says that nothing follows the
// text; when more may follow (a stream read in pieces), a CR or the start of a separator at the
// very end cannot be told yet and counts as no break here: read on and ask again.
template <typename Char>
constexpr std::optional<LineBreakPlace> FindLineBreak(std::basic_string_view<Char> text,
                                                      LineRule rule = LineRule::Text,
                                                      bool endOfInput = true) {
  for (std::size_t position = 0; position < text.size(); ++position) {
    const std::optional<std::size_t> length =
        line_splitter_detail::BreakLengthAt(text, position, rule, endOfInput);
    if (!length) return std::nullopt;
    if (*length > 0) return LineBreakPlace{position, *length};
  }
  return std::nullopt;
}

// Takes the first line off the front of rest and returns it. Nothing once rest is empty, and
// nothing (rest unchanged) when more input may follow and rest holds no break that can be told
// yet: a stream appends what it reads next and asks again, and at its end passes endOfInput, so
// that what is left becomes a last line without a break.
template <typename Char>
constexpr std::optional<LineSpan<Char>> TakeLine(std::basic_string_view<Char>& rest,
                                                 LineRule rule = LineRule::Text,
                                                 bool endOfInput = true) {
  if (rest.empty()) return std::nullopt;
  const std::optional<LineBreakPlace> found = FindLineBreak(rest, rule, endOfInput);
  if (!found && !endOfInput) return std::nullopt;
  const LineBreakPlace place = found.value_or(LineBreakPlace{rest.size(), 0});
  const LineSpan<Char> line{rest.substr(0, place.position),
                            rest.substr(place.position, place.length)};
  rest.remove_prefix(place.position + place.length);
  return line;
}

}  // namespace velorna
