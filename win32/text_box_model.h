// SPDX-License-Identifier: MIT
// What the window's text box holds, apart from its window: the text with one kind of line break,
// the selection, the undo steps, and the rows it is shown in. Every change is linear in the text
// at worst, so that a megabyte line or megabytes of lines stay quick.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velorna::win32 {

// The box's one line break. A paste brings LF, CR LF, a CR alone, U+2028 or U+2029; each becomes
// this, so that every line a user sees is a line for the commands and the reverse.
inline constexpr char16_t kBoxLineBreak = u'\r';
std::u16string WithBoxLineBreaks(std::u16string_view text);

inline bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}
// What Ctrl+arrows and a double click take as part of a word: all but blanks and line breaks.
inline bool IsWordUnit(char16_t unit) {
  return unit != u' ' && unit != u'\t' && unit != kBoxLineBreak;
}

// One row on screen: [start, end) of the text, without the line break that may follow it.
struct TextRow {
  std::size_t start = 0;
  std::size_t end = 0;
  int width = 0;
};

class TextBoxModel {
 public:
  // The width in pixels of one unit of the text, as the box shows it.
  using UnitWidth = std::function<int(char16_t)>;

  const std::u16string& Text() const { return text_; }
  std::size_t Anchor() const { return anchor_; }
  std::size_t Caret() const { return caret_; }
  std::size_t SelectionStart() const { return std::min(anchor_, caret_); }
  std::size_t SelectionEnd() const { return std::max(anchor_, caret_); }

  // Positions past the end stop at it; a caret inside a surrogate pair moves past the pair.
  void Select(std::size_t anchor, std::size_t caret);
  // Replaces the selection with text (its line breaks made the box's) and puts the caret after
  // it, as one undo step. Typed characters in a row join one step, as in the system's boxes.
  void ReplaceSelection(std::u16string_view text, bool typed = false);
  // The whole text replaced, with no undo step: what WM_SETTEXT does to an edit box.
  void Reset(std::u16string_view text);

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // Takes back the last step (redoes the last undone one) and selects the text it brought back.
  bool Undo();
  bool Redo();
  void ForgetUndo();

  // Lays the text out in rows: one per line, or wrapped after a space (or anywhere in a word
  // longer than the row) to fit wrapWidth pixels when wrapWidth > 0. With onlyEdited, after one
  // edit since a layout at the same width and widths, only the lines it touched are laid out
  // again: typing into megabytes of text stays quick.
  void Layout(const UnitWidth& width, int wrapWidth, bool onlyEdited = false);
  const std::vector<TextRow>& Rows() const { return rows_; }
  int WidestRow() const { return widestRow_; }
  // The row a position is shown on: where a wrapped row ends the next one begins.
  std::size_t RowOf(std::size_t position) const;

  // The start of the word before or after a position, for Ctrl+arrows and a double click.
  std::size_t WordStartBefore(std::size_t position) const;
  std::size_t WordEndAfter(std::size_t position) const;
  // The position one character before or after, a surrogate pair counting one.
  std::size_t Previous(std::size_t position) const;
  std::size_t Next(std::size_t position) const;

 private:
  struct Step {
    std::size_t at = 0;
    std::u16string removed;
    std::u16string inserted;
  };
  // Takes the last step of `from` back (or again, for a redo) and keeps it in `to`.
  bool Replay(std::deque<Step>& from, std::deque<Step>& to, bool back);
  void Apply(std::size_t at, std::size_t length, std::u16string_view with);
  // Appends the rows of the lines from `from` (a line's start) to `to` (a line break or the end).
  void LayOutLines(const UnitWidth& width, int wrapWidth, std::size_t from, std::size_t to,
                   std::vector<TextRow>& rows) const;
  void Remember(std::deque<Step>& steps, Step step);

  std::u16string text_;
  std::size_t anchor_ = 0;
  std::size_t caret_ = 0;
  std::deque<Step> undo_;
  std::deque<Step> redo_;
  bool typing_ = false;  // the last step was typed and the caret has not moved since
  // The edits since the last layout, the last of them, and the width that layout wrapped at.
  struct Edit {
    std::size_t at = 0;
    std::size_t removed = 0;
    std::size_t inserted = 0;
  };
  std::size_t editsSinceLayout_ = 0;
  Edit lastEdit_;
  int laidOutAt_ = -1;
  std::vector<TextRow> rows_{TextRow{}};
  int widestRow_ = 0;
};

}  // namespace velorna::win32
