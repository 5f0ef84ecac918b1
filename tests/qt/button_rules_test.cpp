// SPDX-License-Identifier: MIT
// The passphrase rule and the text rule as the user meets them: each runs on its own control's
// changes and sets both command buttons, so the rule that ran last decides.
#include <QTest>

#include "form_fixture.h"

namespace velorna {

// Edits the passphrase box and the text box of a live form by key clicks and reads the state of
// both command buttons afterwards. Two table-driven tests take one rule each; the last keeps a
// single form through a chain of edits, where each check depends on the ones before. Other rows
// and tests start from a new FormFixture.
class ButtonRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void passphraseRuleNeedsThreeCharacters_data();
  void passphraseRuleNeedsThreeCharacters();
  void anyTextEnablesWhateverThePassphrase_data();
  void anyTextEnablesWhateverThePassphrase();
  void theRuleThatRanLastDecides();
};

void ButtonRulesTest::passphraseRuleNeedsThreeCharacters_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("backspaces");
  QTest::addColumn<bool>("enabled");
  QTest::newRow("2 characters") << "ab" << 0 << false;
  QTest::newRow("3 characters") << "abc" << 0 << true;
  QTest::newRow("long") << "a much longer passphrase" << 0 << true;
  // The same two characters as the first row, but reached by deleting: the buttons must go off
  // again after "abc" had enabled them.
  QTest::newRow("3 cut to 2") << "abc" << 1 << false;
  QTest::newRow("typed and erased") << "abc" << 3 << false;
}

void ButtonRulesTest::passphraseRuleNeedsThreeCharacters() {
  QFETCH(QString, typed);
  QFETCH(int, backspaces);
  QFETCH(bool, enabled);

  FormFixture fixture;
  fixture.TypePassphrase(typed);
  for (int count = 0; count < backspaces; ++count) {
    QTest::keyClick(fixture.passphraseBox, Qt::Key_Backspace);
  }
  QCOMPARE(fixture.CommandsEnabled(), enabled);
  // Not redundant: with one button on and the other off, both helpers return false, so the pair
  // also proves that the buttons agree.
  QCOMPARE(fixture.CommandsDisabled(), !enabled);
}

void ButtonRulesTest::anyTextEnablesWhateverThePassphrase_data() {
  QTest::addColumn<QString>("passphrase");
  QTest::addColumn<QString>("text");
  // Passphrases here must stay under three characters, or the check before the text is typed
  // fails.
  QTest::newRow("empty passphrase") << ""
                                    << "x";
  QTest::newRow("short passphrase") << "ab"
                                    << "ciao";
  QTest::newRow("one line break") << ""
                                  << "\n";
}

void ButtonRulesTest::anyTextEnablesWhateverThePassphrase() {
  QFETCH(QString, passphrase);
  QFETCH(QString, text);

  FormFixture fixture;
  fixture.TypePassphrase(passphrase);
  // An empty passphrase sends no keys, so for those rows this checks the form's starting state.
  QVERIFY(fixture.CommandsDisabled());
  fixture.TypeText(text);
  QCOMPARE(fixture.Text(), text);
  QVERIFY(fixture.CommandsEnabled());

  // Select all and delete empties the box in one edit, whatever the row typed.
  QTest::keyClick(fixture.textBox, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(fixture.textBox, Qt::Key_Delete);
  QVERIFY(fixture.CommandsDisabled());
}

void ButtonRulesTest::theRuleThatRanLastDecides() {
  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("abc"));
  QVERIFY2(fixture.CommandsEnabled(), "a long passphrase enables over an empty text");

  fixture.TypeText(QStringLiteral("x"));
  // Leaves "ab"; the text box still holds "x", yet this edit runs the passphrase rule last.
  QTest::keyClick(fixture.passphraseBox, Qt::Key_Backspace);
  QVERIFY2(fixture.CommandsDisabled(), "a short passphrase disables over a text");

  fixture.TypeText(QStringLiteral("y"));
  QVERIFY2(fixture.CommandsEnabled(), "typing enables again under the short passphrase");

  // The box holds "xy" by now, so it takes two deletions to empty it.
  QTest::keyClick(fixture.textBox, Qt::Key_Backspace);
  QTest::keyClick(fixture.textBox, Qt::Key_Backspace);
  QVERIFY2(fixture.CommandsDisabled(), "an emptied text disables under any passphrase");
}

}  // namespace velorna

QTEST_MAIN(velorna::ButtonRulesTest)
#include "button_rules_test.moc"
