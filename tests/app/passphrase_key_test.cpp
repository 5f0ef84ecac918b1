// SPDX-License-Identifier: MIT
// The key bytes from a window's UTF-16 text or the CLI's UTF-8 text: one conversion that
// lower-cases itself, so that text set from code keys the cipher as typing it would.
#include "app/passphrase_key.h"

#include <gtest/gtest.h>

#include <string>

#include "app/text_model.h"

namespace velorna {
namespace {

struct KeyCase {
  std::u16string utf16;
  std::string utf8;
  std::string key;
};

TEST(PassphraseKey, ConvertsAndLowerCasesFromEitherWidth) {
  const KeyCase cases[] = {
      {u"", "", ""},
      {u"segreto", "segreto", "segreto"},
      {u"SeGreTo", "SeGreTo", "segreto"},
      {u"ÀÉ×Ÿ€\u2400", "\u00C0\u00C9\u00D7\u0178\u20AC\u2400",
       std::string("\xE0\xE9\xD7\xFF\x80\0", 6)},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(std::string(PassphraseKey(c.utf16)), c.key);
    EXPECT_EQ(std::string(PassphraseKey(c.utf8)), c.key);
  }
}

// The refusal names no character: it would show a piece of the passphrase.
TEST(PassphraseKey, RefusesWithoutQuotingTheCharacter) {
  const std::u16string utf16[] = {u"ab\u4E2D", u"\U0001F600", std::u16string(1, char16_t(0xD800))};
  for (const std::u16string& text : utf16) {
    try {
      PassphraseKey(text);
      ADD_FAILURE() << "not refused";
    } catch (const ETextModel& error) {
      EXPECT_EQ(std::string(error.what()).find("U+"), std::string::npos) << error.what();
    }
  }
  for (const std::string_view text : {"ab\xE4\xB8\xAD", "ab\xC3", "\xFF"}) {
    try {
      PassphraseKey(text);
      ADD_FAILURE() << "not refused: " << text;
    } catch (const ETextModel& error) {
      EXPECT_EQ(std::string(error.what()).find("U+"), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace velorna
