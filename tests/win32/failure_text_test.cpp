// SPDX-License-Identifier: MIT
// The error box's text from a failure's UTF-8 message: converted whole, with app/'s full stop.
#include <gtest/gtest.h>

#include "win32/failure_box.h"

namespace velorna::win32 {
namespace {

TEST(FailureText, ConvertsTheUtf8MessageAndAddsTheFullStop) {
  EXPECT_EQ(FailureText("line 2: character \xE4\xB8\xAD"), u"line 2: character \u4E2D.");
  EXPECT_EQ(FailureText("Already ends."), u"Already ends.");
}

}  // namespace
}  // namespace velorna::win32
