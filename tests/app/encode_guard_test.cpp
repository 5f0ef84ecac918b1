// SPDX-License-Identifier: MIT
// Before an encode: an empty passphrase is refused, the first encode after a change asks again,
// and only a matching entry lets the next ones through until the passphrase changes.
#include "app/encode_guard.h"

#include <gtest/gtest.h>

namespace velorna {
namespace {

TEST(EncodeGuard, AsksUntilTheRepeatedEntryMatches) {
  EncodeGuard guard;
  EXPECT_EQ(guard.Next(0), EncodeStep::kRefuseEmptyPassphrase);
  EXPECT_EQ(guard.Next(1), EncodeStep::kAskAgain);

  EXPECT_FALSE(guard.Confirm(u"segreto", u"segreta"));
  EXPECT_EQ(guard.Next(7), EncodeStep::kAskAgain);
  EXPECT_FALSE(guard.Confirm(u"segreto", u"segret"));  // a prefix is no match
  EXPECT_FALSE(guard.Confirm(u"segreto", u"segreto "));
  EXPECT_EQ(guard.Next(7), EncodeStep::kAskAgain);

  EXPECT_TRUE(guard.Confirm(u"segreto", u"segreto"));
  EXPECT_EQ(guard.Next(7), EncodeStep::kEncode);
  // Entries agree as keys do: capitals put in past the box's rule still match.
  EXPECT_TRUE(guard.Confirm(u"SeGreTo", u"segreto"));
  EXPECT_EQ(guard.Next(7), EncodeStep::kEncode);
  EXPECT_EQ(guard.Next(7), EncodeStep::kEncode);  // asked once per passphrase
  EXPECT_EQ(guard.Next(0), EncodeStep::kRefuseEmptyPassphrase);

  guard.PassphraseChanged();
  EXPECT_EQ(guard.Next(7), EncodeStep::kAskAgain);
}

TEST(EncodeGuard, AnEmptyPassphraseIsNeverConfirmed) {
  EncodeGuard guard;
  EXPECT_FALSE(guard.Confirm(u"", u""));
  EXPECT_EQ(guard.Next(0), EncodeStep::kRefuseEmptyPassphrase);
}

}  // namespace
}  // namespace velorna
