// SPDX-License-Identifier: MIT
// The passphrase box stores what is typed or pasted in lower case and shows one '#' per character.
#include <QStyle>
#include <QTest>

#include "form_fixture.h"

namespace velorna {

// Drives a form's passphrase box with key and paste events, then reads back what it holds, what it
// displays and where its cursor stands. Each run of a test builds its own FormFixture, so no row
// inherits text or cursor from another.
class PassphraseBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void storesLowerCaseAndShowsHashes_data();
  void storesLowerCaseAndShowsHashes();
  void lowerCasingKeepsTheCursor();
  void refusesCharactersWithNoByte();
  void hasNoLengthLimit();
};

// Both ways of entry get the same three rows, since keys and clipboard reach the box by different
// events. Adding 0x20 to each capital would not pass: it turns × (U+00D7) into ÷ (U+00F7), and Š
// (U+0160) lowers to U+0161.
void PassphraseBoxTest::storesLowerCaseAndShowsHashes_data() {
  QTest::addColumn<bool>("pasted");
  QTest::addColumn<QString>("entered");
  QTest::addColumn<QString>("stored");
  for (const bool pasted : {false, true}) {
    const char* how = pasted ? "pasted" : "typed";
    QTest::addRow("%s capitals", how) << pasted << "SeGreTo"
                                      << "segreto";
    QTest::addRow("%s digits and signs", how) << pasted << "A1-B!?z"
                                              << "a1-b!?z";
    // The Windows-1252 capitals, Latin-1 and specials alike; the multiplication sign stays.
    QTest::addRow("%s Windows capitals", how)
        << pasted << QStringLiteral("ÀÉÞ×ŠŒŽŸ") << QStringLiteral("àéþ×šœžÿ");
  }
}

void PassphraseBoxTest::storesLowerCaseAndShowsHashes() {
  QFETCH(bool, pasted);
  QFETCH(QString, entered);
  QFETCH(QString, stored);

  FormFixture fixture;
  if (pasted) {
    Paste(fixture.passphraseBox, entered);
  } else {
    fixture.TypePassphrase(entered);
  }
  QCOMPARE(fixture.passphraseBox->text(), stored);
  QCOMPARE(fixture.passphraseBox->echoMode(), QLineEdit::Password);
  // A style may answer differently per widget, so the box itself is passed.
  QCOMPARE(fixture.passphraseBox->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                     fixture.passphraseBox),
           int('#'));
  QCOMPARE(fixture.passphraseBox->displayText(), QString(stored.size(), u'#'));
}

void PassphraseBoxTest::lowerCasingKeepsTheCursor() {
  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("abcd"));
  QTest::keyClick(fixture.passphraseBox, Qt::Key_Home);
  QTest::keyClick(fixture.passphraseBox, Qt::Key_Right);
  // Starts at position 1: X gives "axbcd" with the cursor at 2, and Y goes in there. A cursor
  // thrown to the end by the first change would give "axbcdy".
  fixture.TypePassphrase(QStringLiteral("XY"));
  QCOMPARE(fixture.passphraseBox->text(), QStringLiteral("axybcd"));
  QCOMPARE(fixture.passphraseBox->cursorPosition(), 3);
}

// The cipher sees Windows-1252 bytes; a character without one is kept out of the passphrase
// rather than failing every later command.
void PassphraseBoxTest::refusesCharactersWithNoByte() {
  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("ab"));
  fixture.TypePassphrase(QStringLiteral("中"));
  // One bad character refuses the whole paste, so the c stays out too; "abc" would be long enough
  // to enable the commands.
  Paste(fixture.passphraseBox, QStringLiteral("c中"));
  QCOMPARE(fixture.passphraseBox->text(), QStringLiteral("ab"));
  QVERIFY(fixture.CommandsDisabled());
}

void PassphraseBoxTest::hasNoLengthLimit() {
  FormFixture fixture;
  const QString longPassphrase(100000, u'q');
  // QLineEdit cuts text at 32767 characters by default, which this length would expose.
  Paste(fixture.passphraseBox, longPassphrase);
  QCOMPARE(fixture.passphraseBox->text(), longPassphrase);
}

}  // namespace velorna

QTEST_MAIN(velorna::PassphraseBoxTest)
#include "passphrase_box_test.moc"
