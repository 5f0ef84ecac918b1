// SPDX-License-Identifier: MIT
// The window's own messages: Italian, the character shown beside its code.
#include "app/window_messages.h"

#include <gtest/gtest.h>

namespace velorna {
namespace {

TEST(WindowMessages, ShowTheCharacterBesideItsCode) {
  EXPECT_EQ(
      LineRefusalText({2, 0x4E2D, 8, 1}),
      u"Riga 2: il carattere «中» (U+4E2D) non esiste in Windows-1252 e non si può codificare");
  EXPECT_EQ(LineRefusalText({1, 0x1F600, 0, 2}),
            u"Riga 1: il carattere «\U0001F600» (U+1F600) non esiste in Windows-1252 e non si può "
            u"codificare");
  // A lone surrogate half cannot be drawn: its code alone.
  EXPECT_EQ(LineRefusalText({3, 0xD800, 0, 1}),
            u"Riga 3: il carattere U+D800 non esiste in Windows-1252 e non si può codificare");
}

// The passphrase's note shows no character of it.
TEST(WindowMessages, PassphraseRefusalNamesNoCharacter) {
  EXPECT_EQ(PassphraseRefusalText(),
            u"Un carattere non esiste in Windows-1252: la password non può contenerlo");
}

TEST(WindowMessages, MalformedLinesAreCountedAndTheFirstNamed) {
  const std::u16string back =
      u": il testo decodificato non è affidabile. Ctrl+Z riporta il testo di prima.";
  EXPECT_EQ(MalformedLinesText({1, {3}}), u"La riga 3 non era testo cifrato ben formato" + back);
  EXPECT_EQ(MalformedLinesText({2, {1, 12}}),
            u"2 righe non erano testo cifrato ben formato (righe 1, 12)" + back);
  // More lines than named: the list says it goes on.
  EXPECT_EQ(MalformedLinesText({40, {1, 2, 3, 4, 5}}),
            u"40 righe non erano testo cifrato ben formato (righe 1, 2, 3, 4, 5, …)" + back);
}

}  // namespace
}  // namespace velorna
