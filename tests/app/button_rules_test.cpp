// SPDX-License-Identifier: MIT
// The two button rules: each looks at one length and sets both command buttons alike.
#include "app/button_rules.h"

#include <gtest/gtest.h>

namespace velorna {
namespace {

struct RuleCase {
  std::size_t length;
  bool passphraseEnables;
  bool textEnables;
};

TEST(ButtonRules, EnableBothButtonsFromTheirThreshold) {
  const RuleCase cases[] = {
      {0, false, false}, {1, false, true}, {2, false, true}, {3, true, true}, {4, true, true},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(PassphraseRule(c.length), (ButtonStates{c.passphraseEnables, c.passphraseEnables}));
    EXPECT_EQ(TextRule(c.length), (ButtonStates{c.textEnables, c.textEnables}));
  }
}

}  // namespace
}  // namespace velorna
