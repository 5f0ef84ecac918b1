// SPDX-License-Identifier: MIT
// The Windows window's calls into app/, in the UTF-16 text its controls hold.
#include "win32/text_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/text_model.h"
#include "app/utf16.h"
#include "tests/support/end_to_end_sessions.h"

namespace velorna::win32 {
namespace {

// Lines of Windows-1252 bytes as the text box shows them: CR LF between lines.
std::u16string BoxText(const std::vector<std::string>& lines, bool finalBreak) {
  std::u16string text;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    // The break goes before every line but the first, so finalBreak alone decides whether the text
    // ends in one.
    if (index > 0) text += u"\r\n";
    text += Utf8ToUtf16(BytesToText(lines[index]));
  }
  if (finalBreak) text += u"\r\n";
  return text;
}

TEST(TransformText, PublishedSessionsBothWaysKeepingEveryLineBreak) {
  for (const test::Session& session : test::kSessions) {
    for (const bool finalBreak : {false, true}) {
      SCOPED_TRACE("passphrase \"" + session.passphrase + "\"" +
                   (finalBreak ? ", final break" : ""));
      const std::u16string plain = BoxText(session.lines, finalBreak);
      const std::u16string cipher = BoxText(session.cipherLines, finalBreak);
      const std::u16string passphrase = Utf8ToUtf16(session.passphrase);
      // Cipher and plain text are compared whole, so a lost or added CR LF fails either direction.
      EXPECT_EQ(TransformText(plain, passphrase, Direction::Encode), cipher);
      EXPECT_EQ(TransformText(cipher, passphrase, Direction::Decode), plain);
    }
  }
}

TEST(TransformText, TextWithoutLinesGivesNothingAndALoneBreakStaysAsItIs) {
  EXPECT_EQ(TransformText(u"", u"segreto", Direction::Encode), std::nullopt);
  // A lone CR LF counts as one empty line, so the result is a text and not nullopt.
  EXPECT_EQ(TransformText(u"\r\n", u"segreto", Direction::Encode), u"\r\n");
}

TEST(TransformText, ACharacterWithoutAByteRefusesTheWholeEncodeButNotADecode) {
  const std::u16string text = u"ciao\r\nriga \u4E2D";
  // A plain EXPECT_THROW could not look at the message, which must name the line of the character
  // without a byte: here the second.
  try {
    TransformText(text, u"segreto", Direction::Encode);
    ADD_FAILURE() << "no refusal";
  } catch (const ETextModel& refusal) {
    EXPECT_NE(std::string(refusal.what()).find("line 2"), std::string::npos) << refusal.what();
  }
  // Decoding reads it as one more character outside the Base64 alphabet.
  EXPECT_NO_THROW(TransformText(text, u"segreto", Direction::Decode));
  // The passphrase is held to the same characters, even when the text itself could be encoded.
  EXPECT_THROW(TransformText(u"ciao", u"pass\u4E2D", Direction::Encode), ETextModel);
}

// Adding 0x20 turns À (0xC0) into à (0xE0), but would turn × (0xD7) into ÷ (0xF7), so × must stay.
// Š and Ÿ do not follow that step in UTF-16: U+0160 goes to U+0161, U+0178 to U+00FF.
TEST(PassphraseCharacter, LowersByTheTextModelAndRefusesWhatHasNoByte) {
  const struct {
    char16_t typed;
    std::optional<char16_t> kept;
  } cases[] = {
      {u'A', u'a'},
      {u'z', u'z'},
      {u'7', u'7'},
      {u'#', u'#'},
      {u'\u00C0', u'\u00E0'},  // À -> à
      {u'\u00D7', u'\u00D7'},  // × has no small letter
      {u'\u0160', u'\u0161'},  // Š -> š (0x8A -> 0x9A)
      {u'\u0178', u'\u00FF'},  // Ÿ -> ÿ (0x9F -> 0xFF)
      {u'\u4E2D', std::nullopt},
  };
  for (const auto& [typed, kept] : cases) {
    // The cast makes the stream print the code as a hexadecimal number.
    EXPECT_EQ(PassphraseCharacter(typed), kept) << "U+" << std::hex << int(typed);
  }
}

// "d" (0x64) sorts after the full stop (0x2E) and gets one; "!" (0x21) sorts before it and the
// stop equals itself, so neither does. An empty message stays empty.
TEST(FailureText, AddsAFullStopOnlyAfterACharacterThatSortsAfterIt) {
  const struct {
    const char* message;
    std::u16string shown;
  } cases[] = {
      {"Cipher not initialized", u"Cipher not initialized."},
      {"Already ends.", u"Already ends."},
      {"Stops at a bang!", u"Stops at a bang!"},
      {"line 2: character \xE4\xB8\xAD", u"line 2: character \u4E2D."},
      {"", u""},
  };
  for (const auto& [message, shown] : cases) EXPECT_EQ(FailureText(message), shown) << message;
}

}  // namespace
}  // namespace velorna::win32
