// SPDX-License-Identifier: MIT
// The passphrase box stores what is typed or pasted in lower case and shows one '#' per character.
#include <QStyle>
#include <QTest>
#include <QToolTip>

#include "app/window_messages.h"
#include "form_fixture.h"

namespace velorna {

class PassphraseBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void storesLowerCaseAndShowsHashes_data();
  void storesLowerCaseAndShowsHashes();
  void lowerCasingKeepsTheCursor();
  void refusesCharactersWithNoByteWhereTheUserSees_data();
  void refusesCharactersWithNoByteWhereTheUserSees();
  void pasteKeepsTheFirstLine_data();
  void pasteKeepsTheFirstLine();
  void hasNoLengthLimit();
};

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
  fixture.TypePassphrase(QStringLiteral("XY"));
  QCOMPARE(fixture.passphraseBox->text(), QStringLiteral("axybcd"));
  QCOMPARE(fixture.passphraseBox->cursorPosition(), 3);
}

// The cipher sees Windows-1252 bytes; a character without one is kept out of the passphrase
// rather than failing every later command, and the user is told so beside the box.
void PassphraseBoxTest::refusesCharactersWithNoByteWhereTheUserSees_data() {
  QTest::addColumn<bool>("pasted");
  QTest::addColumn<QString>("entered");
  QTest::addColumn<QString>("shown");  // the character and its code in the message
  QTest::newRow("typed") << false << QStringLiteral("中") << QStringLiteral("«中» (U+4E2D)");
  QTest::newRow("pasted") << true << QStringLiteral("парольABC") << QStringLiteral("«п» (U+043F)");
  QTest::newRow("pasted, beyond U+FFFF")
      << true << QStringLiteral("c\U0001F600") << QStringLiteral("«\U0001F600» (U+1F600)");
}

void PassphraseBoxTest::refusesCharactersWithNoByteWhereTheUserSees() {
  QFETCH(bool, pasted);
  QFETCH(QString, entered);
  QFETCH(QString, shown);

  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("ab"));
  QToolTip::hideText();
  if (pasted) {
    Paste(fixture.passphraseBox, entered);
  } else {
    fixture.TypePassphrase(entered);
  }
  QCOMPARE(fixture.passphraseBox->text(), QStringLiteral("ab"));
  QVERIFY(fixture.CommandsDisabled());
  QTRY_VERIFY(QToolTip::isVisible());
  QCOMPARE(QToolTip::text(), QString::fromStdU16String(PassphraseRefusalText()));
  QVERIFY(!QToolTip::text().contains(shown));
  QVERIFY2(fixture.messages.empty(), "no modal box for a refused keystroke");
}

// A one-line box takes a pasted text up to its first line break, wherever the cursor stands: the
// passphrase then gives the key of the file's first line, as velorna-cli --passphrase-file does.
void PassphraseBoxTest::pasteKeepsTheFirstLine_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<int>("cursor");
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QString>("after");
  QTest::addColumn<int>("cursorAfter");
  QTest::newRow("a line with its break") << "" << 0 << "Segreto\n"
                                         << "segreto" << 7;
  QTest::newRow("CR LF and a second line") << "" << 0 << "Segreto\r\naltro\r\n"
                                           << "segreto" << 7;
  QTest::newRow("into the middle") << "abcd" << 2 << "XY\nZ"
                                   << "abxycd" << 4;
  QTest::newRow("a break first") << "abcd" << 4 << "\nZ"
                                 << "abcd" << 4;
  QTest::newRow("a paragraph separator") << "" << 0 << QStringLiteral("uno\u2029due") << "uno" << 3;
}

void PassphraseBoxTest::pasteKeepsTheFirstLine() {
  QFETCH(QString, before);
  QFETCH(int, cursor);
  QFETCH(QString, pasted);
  QFETCH(QString, after);
  QFETCH(int, cursorAfter);

  FormFixture fixture;
  fixture.TypePassphrase(before);
  fixture.passphraseBox->setCursorPosition(cursor);
  Paste(fixture.passphraseBox, pasted);
  QCOMPARE(fixture.passphraseBox->text(), after);
  QCOMPARE(fixture.passphraseBox->displayText(), QString(after.size(), u'#'));
  QCOMPARE(fixture.passphraseBox->cursorPosition(), cursorAfter);
}

void PassphraseBoxTest::hasNoLengthLimit() {
  FormFixture fixture;
  const QString longPassphrase(100000, u'q');
  Paste(fixture.passphraseBox, longPassphrase);
  QCOMPARE(fixture.passphraseBox->text(), longPassphrase);
}

}  // namespace velorna

QTEST_MAIN(velorna::PassphraseBoxTest)
#include "passphrase_box_test.moc"
