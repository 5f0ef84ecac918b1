// SPDX-License-Identifier: MIT
// The passphrase box's edit rule, as every window applies it: the first line only, cut at any
// break the splitter knows; letters lower-cased; a character with no Windows-1252 byte refuses
// the whole edit.
#include "app/passphrase_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace velorna {
namespace {

struct EditCase {
  const char* name;
  std::u16string before;  // the box's text
  std::size_t at;         // where the edit inserts
  std::u16string piece;   // what it inserts
  std::u16string after;   // the box's text then, or the old text when refused
  std::size_t cursor;
  bool refused;
};

const EditCase kCases[] = {
    {"capitals", u"", 0, u"SeGreTo", u"segreto", 7, false},
    {"digits and signs stay", u"", 0, u"A1-B!?z", u"a1-b!?z", 7, false},
    {"Windows capitals, the sign x stays", u"", 0, u"ÀÉÞ×ŠŒŽŸ", u"àéþ×šœžÿ", 8, false},
    {"into the middle", u"abcd", 1, u"XY", u"axybcd", 3, false},
    {"LF", u"", 0, u"Segreto\n", u"segreto", 7, false},
    {"CR LF and a second line", u"", 0, u"Segreto\r\naltro\r\n", u"segreto", 7, false},
    {"a lone CR", u"", 0, u"uno\rdue", u"uno", 3, false},
    {"U+2028", u"", 0, u"uno\u2028due", u"uno", 3, false},
    {"U+2029", u"", 0, u"uno\u2029due", u"uno", 3, false},
    {"a break into the middle keeps the old rest", u"abcd", 2, u"XY\nZ", u"abxycd", 4, false},
    {"a break first", u"abcd", 4, u"\nZ", u"abcd", 4, false},
    // What comes after the break is never the passphrase's, so it cannot refuse the edit.
    {"no byte after the break", u"", 0, u"uno\n\u4E2D", u"uno", 3, false},
    {"no byte, typed", u"ab", 2, u"\u4E2D", u"ab", 2, true},
    {"no byte, pasted with letters", u"ab", 0, u"парольABC", u"ab", 0, true},
    {"beyond U+FFFF", u"ab", 1, u"c\U0001F600", u"ab", 1, true},
    {"a lone surrogate half", u"", 0, std::u16string(1, char16_t(0xDC00)), u"", 0, true},
    {"controls and pictures have bytes", u"", 0, u"\t\u2400\u20AC", u"\t\u2400\u20AC", 3, false},
};

TEST(PassphraseRule, OneRuleForEveryWayIn) {
  for (const EditCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::u16string proposed = c.before.substr(0, c.at) + c.piece + c.before.substr(c.at);

    // A validator: the proposed text and the cursor after the edit.
    std::u16string text = proposed;
    const PassphraseEdit edit = ApplyPassphraseRule(text, c.at + c.piece.size());
    EXPECT_EQ(edit.refused, c.refused);
    if (c.refused) {
      EXPECT_EQ(text, proposed);  // untouched
    } else {
      EXPECT_EQ(text.substr(0, edit.length), c.after);
      EXPECT_EQ(edit.cursor, c.cursor);
    }

    // A handler that sees the texts before and after the edit.
    text = proposed;
    const std::size_t editEnd = PassphraseEditEnd(c.before, text);
    const PassphraseEdit told = ApplyPassphraseRule(text, editEnd);
    EXPECT_EQ(told.refused, c.refused);
    if (!c.refused) {
      EXPECT_EQ(text.substr(0, told.length), c.after);
    }

    // A handler that sees the piece alone.
    SecretU16String piece(c.piece);
    EXPECT_EQ(TakePassphrasePiece(piece), !c.refused);
    if (!c.refused) {
      EXPECT_EQ(c.before.substr(0, c.at) + std::u16string(piece) + c.before.substr(c.at), c.after);
    } else {
      EXPECT_EQ(std::u16string(piece), c.piece);
    }
  }
}

TEST(PassphraseRule, TheEditEndStandsAfterWhatWasInserted) {
  EXPECT_EQ(PassphraseEditEnd(u"abcd", u"abXYcd"), 4u);
  EXPECT_EQ(PassphraseEditEnd(u"", u"xy"), 2u);
  EXPECT_EQ(PassphraseEditEnd(u"abcd", u"ad"), 1u);  // a deletion
  EXPECT_EQ(PassphraseEditEnd(u"aa", u"aaa"), 3u);   // ambiguous: the end is as good as any
}

}  // namespace
}  // namespace velorna
