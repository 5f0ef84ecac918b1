// SPDX-License-Identifier: MIT
// From a passphrase to cipher lines and back, as the line commands drive the framework: SHA-1 of
// the passphrase keys Blowfish, and 8-bit CFB runs on from one line to the next on one object.
// The cipher lines below were computed by an independent implementation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypto/blowfish.h"
#include "crypto/sha1.h"
#include "tests/support/end_to_end_sessions.h"
#include "tests/support/vector_file.h"

namespace velorna {
namespace {

using test::kSessions;
using test::Session;

void KeyFromPassphrase(TBlowfish& cipher, const std::string& passphrase) {
  cipher.InitializeFromPassphrase(passphrase, HashClassOf<TSha1>());
}

TEST(PassphraseEndToEnd, EncryptsLineAfterLineOnOneObject) {
  for (const Session& session : kSessions) {
    SCOPED_TRACE(std::string("passphrase \"") + session.passphrase + "\"");
    TBlowfish cipher;
    KeyFromPassphrase(cipher, session.passphrase);
    for (std::size_t i = 0; i < session.lines.size(); ++i)
      EXPECT_EQ(cipher.EncryptText(session.lines[i]), session.cipherLines[i]) << "line " << i;
  }
}

TEST(PassphraseEndToEnd, DecryptsLineAfterLineOnAFreshObject) {
  for (const Session& session : kSessions) {
    SCOPED_TRACE(std::string("passphrase \"") + session.passphrase + "\"");
    TBlowfish cipher;
    KeyFromPassphrase(cipher, session.passphrase);
    for (std::size_t i = 0; i < session.lines.size(); ++i)
      EXPECT_EQ(cipher.DecryptText(session.cipherLines[i]), session.lines[i]) << "line " << i;
  }
}

// Out of its context a line comes back garbled in its first 8 bytes only: from the ninth byte on
// the register holds nothing but that line's own cipher bytes.
TEST(PassphraseEndToEnd, LineDecryptedAloneIsWrongInItsFirst8BytesOnly) {
  struct Case {
    const char* passphrase;
    const char* cipherLine;
    std::string plainLine;
  };
  for (const Case& c : {Case{"pass", "Jz/F3ZJim9JHQ3JaznYKKQ==", "0123456789abcdef"},
                        Case{"segreto", "cILpJinuI5lYTA==", "ciao mondo"}}) {
    SCOPED_TRACE(c.plainLine);
    TBlowfish cipher;
    KeyFromPassphrase(cipher, c.passphrase);
    const std::string alone = cipher.DecryptText(c.cipherLine);
    ASSERT_EQ(alone.size(), c.plainLine.size());
    EXPECT_NE(alone.substr(0, 8), c.plainLine.substr(0, 8));
    EXPECT_EQ(alone.substr(8), c.plainLine.substr(8));
  }
}

}  // namespace
}  // namespace velorna
