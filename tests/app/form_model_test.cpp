// SPDX-License-Identifier: MIT
// What the window scenarios do not reach through a person's steps: the transform's result as a
// worker reports it, the keys the model leaves to the control, and a transform that throws.
#include "app/form_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

#include "app/window_messages.h"

namespace velorna {
namespace {

TEST(RunTransform, ReportsWhatTheCommandMadeOfTheText) {
  const TransformResult encoded = RunTransform(u"abc\n", u"segreto", Direction::Encode);
  EXPECT_EQ(encoded.kind, TransformResult::Kind::kDone);
  EXPECT_EQ(encoded.text, u"jdjw\n");
  EXPECT_EQ(encoded.textLength, 5u);

  // No lines, or lines that come back as they were: nothing to write, the length still told.
  const TransformResult breaks = RunTransform(u"\n\n", u"segreto", Direction::Decode);
  EXPECT_EQ(breaks.kind, TransformResult::Kind::kDone);
  EXPECT_FALSE(breaks.text);
  EXPECT_EQ(breaks.textLength, 2u);
  EXPECT_EQ(breaks.malformed.count, 0u);
  EXPECT_FALSE(RunTransform(u"", u"segreto", Direction::Encode).text);

  const TransformResult decoded = RunTransform(u"jdjw\r\nuno", u"segreto", Direction::Decode);
  EXPECT_EQ(decoded.text, u"abc\r\n");
  EXPECT_EQ(decoded.malformed.count, 1u);

  const TransformResult refused = RunTransform(u"ab\nc\u4e2d", u"segreto", Direction::Encode);
  EXPECT_EQ(refused.kind, TransformResult::Kind::kUnencodable);
  EXPECT_EQ(refused.unencodable.lineNumber, 2u);
  EXPECT_EQ(refused.unencodable.offset, 4u);
  // Decoding reads that character as one more non-Base64 character.
  EXPECT_EQ(RunTransform(u"c\u4e2d", u"segreto", Direction::Decode).kind,
            TransformResult::Kind::kDone);
}

KeyPress Key(KeyPress::Key key, char16_t letter, FormControl at) {
  return {key, letter, false, false, false, false, at};
}

// The keys a control keeps for itself pass through untouched, while the model takes the chords
// that are its own.
TEST(FormModel, LeavesTheControlsTheirOwnKeys) {
  FormModel model;
  model.Opened();
  KeyPress ctrlZ = Key(KeyPress::Key::kLetter, u'z', FormControl::kEncodeButton);
  ctrlZ.ctrl = true;
  EXPECT_FALSE(model.KeyPressed(ctrlZ).keyTaken);  // on a button, no history to go back in
  KeyPress altGr = Key(KeyPress::Key::kLetter, u'z', FormControl::kTextBox);
  altGr.ctrl = altGr.alt = true;
  EXPECT_FALSE(model.KeyPressed(altGr).keyTaken);  // AltGr types characters of its own
  EXPECT_FALSE(model.KeyPressed(Key(KeyPress::Key::kEnter, 0, FormControl::kTextBox)).keyTaken);
  EXPECT_FALSE(model.KeyPressed(Key(KeyPress::Key::kOther, 0, FormControl::kTextBox)).keyTaken);

  // Alt+C over a disabled CODIFICA types nothing and runs nothing.
  KeyPress altC = Key(KeyPress::Key::kLetter, u'c', FormControl::kTextBox);
  altC.alt = true;
  const FormOutcome outcome = model.KeyPressed(altC);
  EXPECT_TRUE(outcome.keyTaken);
  EXPECT_FALSE(outcome.askSecondEntry || outcome.transform || outcome.message);
}

// While a worker runs the transform, nothing else starts; a result nobody asked for is ignored.
TEST(FormModel, RunsOneCommandAtATime) {
  FormModel model;
  model.Opened();
  model.PassphraseEdited(7);
  model.TextEdited(3);
  EXPECT_EQ(model.Pressed(Command::kDecode).transform, Direction::Decode);
  EXPECT_FALSE(model.Pressed(Command::kDecode).transform);
  EXPECT_FALSE(model.Pressed(Command::kClear).text);

  TransformResult result;
  result.text = u"x";
  result.textLength = 1;
  EXPECT_EQ(model.TransformFinished(result).text, u"x");
  EXPECT_FALSE(model.TransformFinished(result).text);
}

TEST(FormModel, ATransformThatThrowsShowsTheFailureMessage) {
  FormModel model;
  model.Opened();
  model.TextEdited(3);
  const FormOutcome outcome =
      model.Settle(model.Pressed(Command::kDecode),
                   [](Direction) -> TransformResult { throw std::bad_alloc(); });
  EXPECT_EQ(outcome.message, WithFullStop(std::u16string(kUnexpectedFailureText)));
  EXPECT_FALSE(outcome.text);
  EXPECT_TRUE(model.Pressed(Command::kDecode).transform);  // the window goes on
}

// Every outcome carries the whole window as it stands after the action, so that a view can draw
// it alone; random runs of every action check that none answers with a stale state.
TEST(FormModel, EveryOutcomeCarriesTheWindowAsItStands) {
  FormModel model;
  std::mt19937 random(36);
  const auto any = [&random](int count) {
    return std::uniform_int_distribution<int>(0, count - 1)(random);
  };
  const auto control = [&any] { return kTabOrder[static_cast<std::size_t>(any(5))]; };
  const auto key = [&any, &control] {
    KeyPress press = Key(static_cast<KeyPress::Key>(any(10)), u"acdekvxyz"[any(9)], control());
    press.alt = any(4) == 0;
    press.ctrl = any(3) == 0;
    press.shift = any(3) == 0;
    press.autoRepeat = any(4) == 0;
    return press;
  };
  TransformResult malformed;
  malformed.textLength = 3;
  malformed.malformed.count = 1;
  malformed.malformed.first.push_back(1);
  const std::vector<std::function<FormOutcome()>> actions = {
      [&] { return model.PassphraseEdited(static_cast<std::size_t>(any(3))); },
      [&] { return model.PassphraseRefused(); },
      [&] { return model.TextEdited(static_cast<std::size_t>(any(3))); },
      [&] { return model.Pressed(static_cast<Command>(any(3))); },
      [&] { return model.SecondEntryAnswered(u"ab", any(2) == 0 ? u"ab" : u"a"); },
      [&] { return model.SecondEntryCancelled(); },
      [&] { return model.SecondEntryEdited(); },
      [&] { return model.SecondEntryRefused(); },
      [&] { return model.SecondEntryNoteClicked(); },
      [&] { return model.SecondEntryKeyPressed(key()); },
      [&] { return model.FocusMoved(control()); },
      [&] { return model.NoteClicked(any(2) == 0 ? FormBox::kTextBox : FormBox::kPassphraseBox); },
      [&] { return model.UndoAsked(FormBox::kTextBox); },
      [&] { return model.KeyPressed(key()); },
      [&] { return model.TransformFinished(malformed); },
      [&] { return model.Failed(); },
      [&] { return model.Opened(); },
  };
  model.Opened();
  for (int step = 0; step < 5000; ++step) {
    const int action = any(static_cast<int>(actions.size()));
    const FormOutcome outcome = actions[static_cast<std::size_t>(action)]();
    ASSERT_EQ(outcome.state, model.State()) << "step " << step << ", action " << action;
    const WindowState& state = outcome.state;
    ASSERT_TRUE(!state.secondEntryNote || state.secondEntryOpen) << "step " << step;
    ASSERT_FALSE(state.busy && state.secondEntryOpen) << "step " << step;
    ASSERT_EQ(outcome.transform.has_value() && outcome.state.busy, outcome.transform.has_value())
        << "step " << step;
    if (outcome.announce) {
      ASSERT_TRUE(outcome.announce == state.passphraseNote || outcome.announce == state.textNote ||
                  outcome.announce == state.secondEntryNote)
          << "step " << step;
    }
  }
}

}  // namespace
}  // namespace velorna
