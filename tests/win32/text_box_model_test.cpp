// SPDX-License-Identifier: MIT
// The text box's model: one kind of line break, undo steps as a user makes them, and rows that
// wrap where the box shows them.
#include "win32/text_box_model.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace velorna::win32 {
namespace {

// Each case starts from an empty model, so no text carries over. In the first, twelve units go in
// and eleven are kept: only the CR LF pair shrinks, while LF, CR, U+2028 and U+2029 are swapped
// one for one.
TEST(TextBoxModel, EveryLineBreakBecomesTheBoxsOne) {
  const struct {
    std::u16string_view pasted;
    std::u16string_view kept;
  } cases[] = {
      {u"a\nb\r\nc\rd\u2028e\u2029f", u"a\rb\rc\rd\re\rf"},
      {u"\r\n\r\n", u"\r\r"},        // two CR LF, not one CR LF LF
      {u"\n\r", u"\r\r"},            // LF CR is two breaks
      {u"x\r", u"x\r"},              // a last CR stays one break
      {u"tab\there", u"tab\there"},  // other characters as they are
  };
  for (const auto& [pasted, kept] : cases) {
    TextBoxModel model;
    model.ReplaceSelection(pasted);
    EXPECT_EQ(model.Text(), kept) << "pasted " << pasted.size() << " units";
  }
}

TEST(TextBoxModel, TypingIsOneUndoStepAndAPasteAnother) {
  TextBoxModel model;
  model.ReplaceSelection(u"ciao ");
  for (const char16_t typed : std::u16string(u"mondo")) {
    // The true marks the unit as typed, which lets the five letters join into one step. The
    // replacement before the loop lacks it, so undoing the word stops at "ciao ".
    model.ReplaceSelection(std::u16string(1, typed), true);
  }
  // Units 0 to 4 are "ciao" without its space, so the replacement leaves the space in place.
  model.Select(0, 4);
  model.ReplaceSelection(u"salve");
  EXPECT_EQ(model.Text(), u"salve mondo");
  ASSERT_TRUE(model.Undo());
  EXPECT_EQ(model.Text(), u"ciao mondo");
  EXPECT_EQ(model.SelectionStart(), 0u) << "the text brought back is selected";
  EXPECT_EQ(model.SelectionEnd(), 4u);
  ASSERT_TRUE(model.Undo());
  EXPECT_EQ(model.Text(), u"ciao ") << "the typed word went in one step";
  ASSERT_TRUE(model.Redo());
  EXPECT_EQ(model.Text(), u"ciao mondo");
  // Typing after the caret moved is a step of its own.
  model.Select(0, 0);
  model.ReplaceSelection(u">", true);
  // The caret leaves the spot just after ">", so "!" cannot join that step although both are
  // typed; the single Undo takes away "!" alone.
  model.Select(model.Text().size(), model.Text().size());
  model.ReplaceSelection(u"!", true);
  ASSERT_TRUE(model.Undo());
  EXPECT_EQ(model.Text(), u">ciao mondo");
  model.ReplaceSelection(u"?");
  EXPECT_FALSE(model.CanRedo()) << "an edit drops what was undone";
}

TEST(TextBoxModel, KeepsTheLastTenStepsAndSetTextKeepsNone) {
  TextBoxModel model;
  // Without the typed flag, twelve equal insertions stay twelve steps. Ten can be undone, which
  // leaves the first two x.
  for (int step = 0; step < 12; ++step) model.ReplaceSelection(u"x");
  int undone = 0;
  while (model.Undo()) ++undone;
  EXPECT_EQ(undone, 10);
  EXPECT_EQ(model.Text(), u"xx");
  model.Reset(u"nuovo\r\ntesto");
  EXPECT_EQ(model.Text(), u"nuovo\rtesto");
  EXPECT_FALSE(model.CanUndo());
}

TEST(TextBoxModel, ACaretNeverSplitsASurrogatePair) {
  TextBoxModel model;
  // The emoji takes units 1 and 2, so b is at 3 and offset 2 falls between the two halves.
  model.ReplaceSelection(u"a\U0001F600b");
  model.Select(2, 2);
  EXPECT_EQ(model.Caret(), 3u);
  EXPECT_EQ(model.Previous(3), 1u);
  EXPECT_EQ(model.Next(1), 3u);
}

// Every unit 10 pixels wide.
int Ten(char16_t) {
  // With a fixed width the rows can be counted by hand: a limit of 40 holds four units.
  return 10;
}

TEST(TextBoxModel, WrapsAfterASpaceOrInsideAWordLongerThanTheRow) {
  const struct {
    std::u16string_view text;
    // 0 means no wrapping: only line breaks end a row.
    int wrapWidth;
    std::vector<std::u16string_view> rows;
  } cases[] = {
      {u"uno due tre", 0, {u"uno due tre"}},
      {u"uno due tre", 80, {u"uno due ", u"tre"}},
      {u"uno due tre", 40, {u"uno ", u"due ", u"tre"}},
      {u"uno duetto", 60, {u"uno ", u"duetto"}},  // the word moves down whole
      {u"abcdefghij", 40, {u"abcd", u"efgh", u"ij"}},
      {u"ab\r\rcd", 40, {u"ab", u"", u"cd"}},
      {u"", 40, {u""}},
      {u"x\r", 0, {u"x", u""}},
  };
  for (const auto& [text, wrapWidth, rows] : cases) {
    SCOPED_TRACE(testing::Message() << text.size() << " units at " << wrapWidth);
    TextBoxModel model;
    model.ReplaceSelection(text);
    model.Layout(Ten, wrapWidth);
    std::vector<std::u16string_view> shown;
    for (const TextRow& row : model.Rows()) {
      // A row's end leaves out its line break, so "ab\r\rcd" gives an empty middle row. A space at
      // which a row wraps does count, in the text and in the width.
      shown.push_back(std::u16string_view(model.Text()).substr(row.start, row.end - row.start));
      EXPECT_EQ(row.width, static_cast<int>(row.end - row.start) * 10);
    }
    EXPECT_EQ(shown, rows);
  }
}

TEST(TextBoxModel, APositionWhereAWrappedRowEndsIsOnTheNextRow) {
  TextBoxModel model;
  model.ReplaceSelection(u"uno due\rtre");
  model.Layout(Ten, 40);  // "uno " "due" "tre"
  EXPECT_EQ(model.RowOf(0), 0u);
  // Offset 4 is both the end of "uno " and the start of "due"; the later row wins.
  EXPECT_EQ(model.RowOf(4), 1u);
  EXPECT_EQ(model.RowOf(7), 1u) << "before the line break";
  EXPECT_EQ(model.RowOf(8), 2u);
  EXPECT_EQ(model.RowOf(11), 2u);
}

TEST(TextBoxModel, LayingOutOnlyTheEditedLinesGivesTheWholeLayout) {
  // Random edits, undos and redos, each followed by the quick layout, against a layout made whole.
  const std::u16string_view pieces[] = {
      u"", u"a", u"uno due ", u"\r", u"tre\rquattro", u" ", u"abcdefghijklmnop"};
  // The fixed seed repeats the same run with the same standard library; another library's
  // distribution may draw other places.
  std::mt19937 random(2024);
  TextBoxModel model;
  const auto rowsOf = [](const TextBoxModel& laidOut) {
    std::vector<std::tuple<std::size_t, std::size_t, int>> rows;
    for (const TextRow& row : laidOut.Rows()) rows.emplace_back(row.start, row.end, row.width);
    return rows;
  };
  for (int step = 0; step < 500; ++step) {
    const auto action = random() % 6;
    if (action == 0) {
      model.Undo();
    } else if (action == 1) {
      model.Redo();
    } else {
      // Both bounds are included, so an edit can also fall at the very end of the text.
      std::uniform_int_distribution<std::size_t> place(0, model.Text().size());
      // The two places may come in either order or be equal, which covers backward selections and
      // bare carets.
      model.Select(place(random), place(random));
      model.ReplaceSelection(pieces[random() % std::size(pieces)]);
    }
    // The quick layout builds on the rows of the step before, so this model lives through the
    // whole loop, while the one it is checked against is new each time.
    model.Layout(Ten, 60, true);
    TextBoxModel whole;
    whole.Reset(model.Text());
    whole.Layout(Ten, 60);
    ASSERT_EQ(rowsOf(model), rowsOf(whole)) << "after step " << step;
    ASSERT_EQ(model.WidestRow(), whole.WidestRow());
  }
}

}  // namespace
}  // namespace velorna::win32
