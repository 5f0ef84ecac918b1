// SPDX-License-Identifier: MIT
// The passphrase box applies app/'s edit rule (tested there, case by case) to what is typed and to
// what is pasted, and shows one '#' per character.
#include <QStyle>
#include <QTest>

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
  void secondEntryNoteGoesAtTheNextEdit();
};

void PassphraseBoxTest::storesLowerCaseAndShowsHashes_data() {
  QTest::addColumn<bool>("pasted");
  QTest::addColumn<QString>("entered");
  QTest::addColumn<QString>("stored");
  for (const bool pasted : {false, true}) {
    const char* how = pasted ? "pasted" : "typed";
    QTest::addRow("%s capitals", how) << pasted << "SeGreTo"
                                      << "segreto";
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

// A character with no Windows-1252 byte is kept out of the passphrase, and the user is told so
// beside the box, by a note that shows nothing of the passphrase.
void PassphraseBoxTest::refusesCharactersWithNoByteWhereTheUserSees_data() {
  QTest::addColumn<bool>("pasted");
  QTest::addColumn<QString>("entered");
  QTest::addColumn<QString>("shown");  // the character and its code in the message
  QTest::newRow("typed") << false << QStringLiteral("中") << QStringLiteral("«中» (U+4E2D)");
  QTest::newRow("pasted") << true << QStringLiteral("парольABC") << QStringLiteral("«п» (U+043F)");
}

void PassphraseBoxTest::refusesCharactersWithNoByteWhereTheUserSees() {
  QFETCH(bool, pasted);
  QFETCH(QString, entered);
  QFETCH(QString, shown);

  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("ab"));
  if (pasted) {
    Paste(fixture.passphraseBox, entered);
  } else {
    fixture.TypePassphrase(entered);
  }
  QCOMPARE(fixture.passphraseBox->text(), QStringLiteral("ab"));
  QVERIFY(fixture.CommandsDisabled());
  const QLabel* note = fixture.VisibleNote(fixture.passphraseBox);
  QVERIFY(note != nullptr);
  QCOMPARE(note->text(), QString::fromStdU16String(PassphraseRefusalText()));
  QVERIFY(!note->text().contains(shown));
  QVERIFY(fixture.form.rect().contains(note->geometry()));
  QVERIFY(note->geometry().top() > fixture.passphraseBox->geometry().bottom());
  QVERIFY2(fixture.messages.empty(), "no modal box for a refused keystroke");

  // The next edit that the box takes ends the note.
  fixture.TypePassphrase(QStringLiteral("c"));
  QVERIFY(fixture.VisibleNote(fixture.passphraseBox) == nullptr);
  QCOMPARE(fixture.passphraseBox->accessibleDescription(), QString());
}

// The second entry's box refuses alike, and its next edit or a click on it ends the note there too.
void PassphraseBoxTest::secondEntryNoteGoesAtTheNextEdit() {
  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("segreto"));
  fixture.TypeText(QStringLiteral("abc"));
  QStringList notes;
  fixture.answerDialog = [&notes](QDialog& dialog, QLineEdit& box) {
    const auto label = [&dialog, &box] {
      auto* label = dialog.findChild<QLabel*>(box.objectName() + QStringLiteral("Note"));
      return label != nullptr && label->isVisible() ? label : nullptr;
    };
    const auto note = [&label] { return label() ? label()->text() : QStringLiteral("none"); };
    TypeInto(&box, QStringLiteral("ab\u4e2d"));
    notes << note();
    TypeInto(&box, QStringLiteral("c"));
    notes << note();
    TypeInto(&box, QStringLiteral("\u4e2d"));
    notes << note();
    if (label()) QTest::mouseClick(label(), Qt::LeftButton);
    notes << note() << box.text();
    dialog.reject();
  };
  QTest::mouseClick(fixture.encodeButton, Qt::LeftButton);
  fixture.WaitForTheWindow();
  const QString refusal = QString::fromStdU16String(PassphraseRefusalText());
  QCOMPARE(notes, QStringList({refusal, QStringLiteral("none"), refusal, QStringLiteral("none"),
                               QStringLiteral("abc")}));
}

// A one-line box takes a pasted text up to its first line break, wherever the cursor stands: the
// passphrase then gives the key of the file's first line, as velorna-cli --passphrase-file does.
void PassphraseBoxTest::pasteKeepsTheFirstLine_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<int>("cursor");
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QString>("after");
  QTest::addColumn<int>("cursorAfter");
  QTest::newRow("into the middle") << "abcd" << 2 << "XY\nZ"
                                   << "abxycd" << 4;
  QTest::newRow("a lone CR") << "" << 0 << "Uno\rdue"
                             << "uno" << 3;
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
