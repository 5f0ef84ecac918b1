// SPDX-License-Identifier: MIT
#include "win32/text_box_model.h"

#include <iterator>
#include <utility>

namespace velorna::win32 {
namespace {

// Each step keeps the whole text it replaced: a bound on the steps is a bound on memory (megabytes
// a step on long text), still leaving Ctrl+Z for the last commands and edits.
constexpr std::size_t kUndoSteps = 10;

bool IsLineBreak(char16_t unit) {
  return unit == u'\r' || unit == u'\n' || unit == 0x2028 || unit == 0x2029;
}

}  // namespace

// CR LF counts as one break and each other break as its own, so "a", CR LF, LF, "b" comes out as
// "a", CR, CR, "b". The result is never longer than the input, which is why reserving its size is
// enough.
std::u16string WithBoxLineBreaks(std::u16string_view text) {
  std::u16string result;
  result.reserve(text.size());
  for (std::size_t index = 0; index < text.size(); ++index) {
    const char16_t unit = text[index];
    // unit still holds the CR after this step over the LF, so the pair adds a single break.
    if (unit == u'\r' && index + 1 < text.size() && text[index + 1] == u'\n') ++index;
    result += IsLineBreak(unit) ? kBoxLineBreak : unit;
  }
  return result;
}

// Also ends the run of typing, even when the selection stays the same: the next typed character
// starts an undo step of its own.
void TextBoxModel::Select(std::size_t anchor, std::size_t caret) {
  const auto inText = [this](std::size_t position) {
    position = std::min(position, text_.size());
    if (position > 0 && position < text_.size() && IsLowSurrogate(text_[position]) &&
        IsHighSurrogate(text_[position - 1])) {
      ++position;
    }
    return position;
  };
  anchor_ = inText(anchor);
  caret_ = inText(caret);
  typing_ = false;
}

void TextBoxModel::ReplaceSelection(std::u16string_view text, bool typed) {
  const std::u16string inserted = WithBoxLineBreaks(text);
  const std::size_t at = SelectionStart();
  const std::size_t length = SelectionEnd() - at;
  if (inserted.empty() && length == 0) return;
  // Joins only when the last step's text ends where this one goes in: "ab" at 5 ends at 7, so "c"
  // typed at 7 makes that step "abc". Typing over a selection starts a new step, which later
  // characters can then join.
  if (typed && typing_ && length == 0 && !undo_.empty() &&
      undo_.back().at + undo_.back().inserted.size() == at) {
    undo_.back().inserted += inserted;
  } else {
    // Must come before Apply, while text_ still holds what is being removed.
    Remember(undo_, {at, text_.substr(at, length), inserted});
  }
  // The undone steps hold positions in the text as it was before this edit, so they can't be
  // replayed after it.
  redo_.clear();
  Apply(at, length, inserted);
  anchor_ = caret_ = at + inserted.size();
  typing_ = typed;
}

void TextBoxModel::Reset(std::u16string_view text) {
  text_ = WithBoxLineBreaks(text);
  // Layout takes its short path only at a count of exactly 1, and lastEdit_ doesn't describe this
  // change.
  editsSinceLayout_ += 2;  // laid out whole next time
  anchor_ = caret_ = 0;
  ForgetUndo();
}

bool TextBoxModel::Undo() {
  return Replay(undo_, redo_, true);
}

bool TextBoxModel::Redo() {
  return Replay(redo_, undo_, false);
}

// A step moves between the two lists unchanged; back only decides which of its texts is now in
// place. With {3, "old", "newer"}, undo puts "old" over the 5 units at 3 and selects 3 to 6, and
// redo puts "newer" over those 3 units.
bool TextBoxModel::Replay(std::deque<Step>& from, std::deque<Step>& to, bool back) {
  if (from.empty()) return false;
  Step step = std::move(from.back());
  from.pop_back();
  const std::u16string& present = back ? step.inserted : step.removed;
  const std::u16string& replayed = back ? step.removed : step.inserted;
  Apply(step.at, present.size(), replayed);
  anchor_ = step.at;
  caret_ = step.at + replayed.size();
  // The move comes last because present and replayed refer to strings inside step.
  Remember(to, std::move(step));
  typing_ = false;
  return true;
}

void TextBoxModel::ForgetUndo() {
  undo_.clear();
  redo_.clear();
  typing_ = false;
}

// Leaves the selection to its callers. Only the latest edit is kept, so the count tells Layout
// whether that one edit explains the whole difference.
void TextBoxModel::Apply(std::size_t at, std::size_t length, std::u16string_view with) {
  text_.replace(at, length, with);
  lastEdit_ = {at, length, with.size()};
  ++editsSinceLayout_;
}

void TextBoxModel::Remember(std::deque<Step>& steps, Step step) {
  steps.push_back(std::move(step));
  if (steps.size() > kUndoSteps) steps.pop_front();
}

void TextBoxModel::Layout(const UnitWidth& width, int wrapWidth, bool onlyEdited) {
  const bool edited = onlyEdited && editsSinceLayout_ == 1 && laidOutAt_ == wrapWidth;
  editsSinceLayout_ = 0;
  laidOutAt_ = wrapWidth;
  if (!edited) {
    rows_.clear();
    LayOutLines(width, wrapWidth, 0, text_.size(), rows_);
  } else {
    // The lines the edit touched, from the start of its first to the end of its last; positions
    // before them are as they were, and those after them moved by what the edit added.
    const auto [at, removed, inserted] = lastEdit_;
    // Searches from at - 1 because a break at the edit's own position ends the edited line rather
    // than coming before it.
    const std::size_t before = at == 0 ? std::u16string::npos : text_.rfind(kBoxLineBreak, at - 1);
    const std::size_t from = before == std::u16string::npos ? 0 : before + 1;
    const std::size_t after = text_.find(kBoxLineBreak, at + inserted);
    const std::size_t to = after == std::u16string::npos ? text_.size() : after;
    // The same end in the old text, which rows_ still describes. With lines "ab", "cd" and "ef",
    // typing "X" at 4 gives from 3, to 6 and oldTo 5: the old row at 3 is replaced, and the one at
    // 6 moves to 7.
    const std::size_t oldTo = to + removed - inserted;
    const auto byStart = [](const TextRow& row, std::size_t position) {
      return row.start < position;
    };
    const auto first = std::lower_bound(rows_.begin(), rows_.end(), from, byStart);
    // The + 1 takes in a row that starts at oldTo itself, which is how an empty line is stored.
    const auto last = std::lower_bound(first, rows_.end(), oldTo + 1, byStart);
    for (auto row = last; row != rows_.end(); ++row) {
      row->start = row->start - removed + inserted;
      row->end = row->end - removed + inserted;
    }
    std::vector<TextRow> laid;
    LayOutLines(width, wrapWidth, from, to, laid);
    const auto place = rows_.erase(first, last);
    rows_.insert(place, laid.begin(), laid.end());
  }
  // Measured over all rows again, since the edit may have shortened the widest one.
  widestRow_ = 0;
  for (const TextRow& row : rows_) widestRow_ = std::max(widestRow_, row.width);
}

void TextBoxModel::LayOutLines(const UnitWidth& width, int wrapWidth, std::size_t from,
                               std::size_t to, std::vector<TextRow>& rows) const {
  TextRow row{from, from, 0};
  // The last place the row may end, just after a space, and the row's width up to it.
  std::size_t lastBreak = 0;
  int widthAtBreak = 0;
  const auto endRow = [&](std::size_t end, int rowWidth) {
    row.end = end;
    row.width = rowWidth;
    rows.push_back(row);
  };
  for (std::size_t index = from; index < to; ++index) {
    const char16_t unit = text_[index];
    if (unit == kBoxLineBreak) {
      // The next row starts past the break, so text that ends in a break gets an empty last row.
      endRow(index, row.width);
      row = TextRow{index + 1, index + 1, 0};
      lastBreak = 0;
      continue;
    }
    const int unitWidth = width(unit);
    // A row takes at least one unit, however narrow the box, and a surrogate pair is not split
    // even if its second half overflows.
    if (wrapWidth > 0 && row.width + unitWidth > wrapWidth && index > row.start &&
        !IsLowSurrogate(unit)) {
      // The units after the last space move down with their width, so nothing is measured twice.
      // At 1 pixel a unit and wrapWidth 5, "ab cdef" overflows at "e": the row closes as "ab "
      // with width 3, and the next starts at 3 with width 2 for "cd".
      const std::size_t end = lastBreak > row.start ? lastBreak : index;
      const int rest = lastBreak > row.start ? row.width - widthAtBreak : 0;
      endRow(end, row.width - rest);
      row = TextRow{end, end, rest};
      lastBreak = 0;
    }
    row.width += unitWidth;
    if (unit == u' ') {
      lastBreak = index + 1;
      widthAtBreak = row.width;
    }
  }
  // Added even when from equals to, so empty text still has one row.
  endRow(to, row.width);
}

// Takes the last row starting at or before the position. The first row starts at 0, so the
// subtraction can't go below zero. With rows [0, 2) and [3, 5), position 2, on the break, is on
// the first. The rows must be laid out for the current text.
std::size_t TextBoxModel::RowOf(std::size_t position) const {
  const auto after =
      std::upper_bound(rows_.begin(), rows_.end(), position,
                       [](std::size_t value, const TextRow& row) { return value < row.start; });
  return static_cast<std::size_t>(std::distance(rows_.begin(), after)) - 1;
}

std::size_t TextBoxModel::WordStartBefore(std::size_t position) const {
  while (position > 0 && !IsWordUnit(text_[position - 1])) --position;
  while (position > 0 && IsWordUnit(text_[position - 1])) --position;
  return position;
}

// Skips the rest of the word and then the blanks and breaks, so it stops where the next word
// starts: from 1 in "foo  bar" it gives 5.
std::size_t TextBoxModel::WordEndAfter(std::size_t position) const {
  while (position < text_.size() && IsWordUnit(text_[position])) ++position;
  while (position < text_.size() && !IsWordUnit(text_[position])) ++position;
  return position;
}

// Expects a position within the text; unlike Next, it doesn't clamp one past the end.
std::size_t TextBoxModel::Previous(std::size_t position) const {
  if (position == 0) return 0;
  --position;
  if (position > 0 && IsLowSurrogate(text_[position]) && IsHighSurrogate(text_[position - 1])) {
    --position;
  }
  return position;
}

std::size_t TextBoxModel::Next(std::size_t position) const {
  if (position >= text_.size()) return text_.size();
  ++position;
  if (position < text_.size() && IsLowSurrogate(text_[position]) &&
      IsHighSurrogate(text_[position - 1])) {
    ++position;
  }
  return position;
}

}  // namespace velorna::win32
