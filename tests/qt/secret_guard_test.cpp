// SPDX-License-Identifier: MIT
// The window guards the user's secret: CODIFICA refuses an empty passphrase, asks for a changed
// passphrase once more before it encodes, and after DECODIFICA names the lines that were not
// well-formed cipher text in a note (no modal box), also the text box's accessible description.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <string>
#include <vector>

#include "app/line_codec.h"
#include "form_fixture.h"
#include "tests/support/codec_lines.h"

namespace velorna {
namespace {

QString Encoded(const std::string& passphrase, const std::vector<std::string>& lines) {
  QStringList encoded;
  for (const std::string& line : CodecLines(passphrase, Direction::Encode, lines)) {
    encoded << QString::fromStdString(line);
  }
  return encoded.join(u'\n');
}

// A click, then the window active again after any modal it opened.
void Press(FormFixture& fixture, QPushButton* button) {
  QTest::mouseClick(button, Qt::LeftButton);
  fixture.WaitForTheWindow();
}

}  // namespace

class SecretGuardTest : public QObject {
  Q_OBJECT

 private slots:
  void emptyPassphraseIsRefusedForEncodingOnly();
  void theFirstEncodeAfterAChangeAsksAgain_data();
  void theFirstEncodeAfterAChangeAsksAgain();
  void askedOncePerPassphrase();
  void malformedLinesAreNamedInANote();
  void wellFormedCipherTextGetsNoNote();
};

// The text rule ran last, so both buttons are on: CODIFICA says no and changes nothing, not even
// the undo history; DECODIFICA still reads cipher text made under the empty passphrase.
void SecretGuardTest::emptyPassphraseIsRefusedForEncodingOnly() {
  FormFixture fixture;
  const QString cipher = Encoded("", {"ciao"});
  fixture.TypeText(cipher);
  QVERIFY(fixture.CommandsEnabled());
  fixture.textBox->setFocus();
  const int undoSteps = fixture.textBox->document()->availableUndoSteps();

  Press(fixture, fixture.encodeButton);
  QCOMPARE(fixture.Text(), cipher);
  QCOMPARE(fixture.textBox->document()->availableUndoSteps(), undoSteps);
  QVERIFY(fixture.dialogTitles.empty());
  QCOMPARE(fixture.messages.size(), std::size_t(1));
  QCOMPARE(fixture.messages.front().title, QStringLiteral("Velorna"));
  QCOMPARE(fixture.messages.front().text,
           QStringLiteral("La password è vuota: chiunque potrebbe decodificare il testo. Scrivi "
                          "una password prima di codificare."));
  QCOMPARE(QApplication::focusWidget(), fixture.passphraseBox);

  Press(fixture, fixture.decodeButton);
  QCOMPARE(fixture.Text(), QStringLiteral("ciao"));
  QCOMPARE(fixture.messages.size(), std::size_t(1));
  QVERIFY(fixture.dialogTitles.empty());
}

void SecretGuardTest::theFirstEncodeAfterAChangeAsksAgain_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("encodes");
  QTest::addColumn<QString>("message");
  QTest::newRow("the same, Enter") << "segreto" << int(Qt::Key_Return) << true << "";
  QTest::newRow("in capitals: lower-cased alike") << "SeGReTo" << int(Qt::Key_Return) << true << "";
  QTest::newRow("keypad Enter") << "segreto" << int(Qt::Key_Enter) << true << "";
  QTest::newRow("a typo") << "segrteo" << int(Qt::Key_Return) << false
                          << "Le due password non coincidono: il testo non è stato codificato.";
  QTest::newRow("one character short") << "segret" << int(Qt::Key_Return) << false
                                       << "Le due password non coincidono: il testo non è stato "
                                          "codificato.";
  QTest::newRow("nothing typed") << "" << int(Qt::Key_Return) << false
                                 << "Le due password non coincidono: il testo non è stato "
                                    "codificato.";
  QTest::newRow("Esc") << "segreto" << int(Qt::Key_Escape) << false << "";
}

// The dialog is driven through its own widgets: one masked box named by its label, typed into key
// by key, and a key that ends it.
void SecretGuardTest::theFirstEncodeAfterAChangeAsksAgain() {
  QFETCH(QString, typed);
  QFETCH(int, key);
  QFETCH(bool, encodes);
  QFETCH(QString, message);

  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("segreto"));
  fixture.TypeText(QStringLiteral("ciao mondo"));
  const int undoSteps = fixture.textBox->document()->availableUndoSteps();
  bool checkedTheDialog = false;
  fixture.answerDialog = [&](QDialog& dialog, QLineEdit& box) {
    QVERIFY(dialog.isModal());
    QCOMPARE(box.echoMode(), QLineEdit::Password);
    QCOMPARE(box.text(), QString());
    const auto* label = dialog.findChild<QLabel*>();
    QVERIFY(label != nullptr && label->buddy() == &box);
    QCOMPARE(label->text(), QStringLiteral("Scrivi di nuovo la password:"));
    QCOMPARE(QApplication::focusWidget(), &box);
    QTest::keyClicks(&box, typed);
    QCOMPARE(box.text(), typed.toLower());
    QTest::keyClick(&box, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QVERIFY2(!dialog.isVisible(), "the key ends the dialog at once");
    checkedTheDialog = true;
  };

  Press(fixture, fixture.encodeButton);
  QVERIFY(checkedTheDialog);
  QCOMPARE(fixture.dialogTitles, std::vector<QString>{QStringLiteral("Ripeti la password")});
  QCOMPARE(fixture.Text(),
           encodes ? QStringLiteral("j+RGCxgUeXYJUw==") : QStringLiteral("ciao mondo"));
  if (message.isEmpty()) {
    QVERIFY(fixture.messages.empty());
  } else {
    QCOMPARE(fixture.messages.size(), std::size_t(1));
    QCOMPARE(fixture.messages.front().text, message);
    QCOMPARE(fixture.messages.front().title, QStringLiteral("Velorna"));
    QCOMPARE(fixture.form.focusWidget(), fixture.passphraseBox);  // when the window is back
  }
  if (!encodes) QCOMPARE(fixture.textBox->document()->availableUndoSteps(), undoSteps);

  // Refused or cancelled, the next CODIFICA asks again; once confirmed, it does not.
  fixture.answerDialog = [](QDialog&, QLineEdit& box) {
    QTest::keyClicks(&box, QStringLiteral("segreto"));
    QTest::keyClick(&box, Qt::Key_Return);
  };
  fixture.textBox->setPlainText(QStringLiteral("ciao mondo"));
  Press(fixture, fixture.encodeButton);
  QCOMPARE(fixture.dialogTitles.size(), std::size_t(encodes ? 1 : 2));
  QCOMPARE(fixture.Text(), QStringLiteral("j+RGCxgUeXYJUw=="));
}

// The flag falls with any change of the passphrase, even one that comes back to the same text;
// DECODIFICA never asks.
void SecretGuardTest::askedOncePerPassphrase() {
  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("segreto"));
  fixture.TypeText(QStringLiteral("ciao mondo"));
  Press(fixture, fixture.encodeButton);
  Press(fixture, fixture.decodeButton);
  Press(fixture, fixture.encodeButton);
  QCOMPARE(fixture.dialogTitles.size(), std::size_t(1));

  fixture.TypePassphrase(QStringLiteral("x"));
  QTest::keyClick(fixture.passphraseBox, Qt::Key_Backspace);
  Press(fixture, fixture.decodeButton);
  QCOMPARE(fixture.Text(), QStringLiteral("ciao mondo"));
  QCOMPARE(fixture.dialogTitles.size(), std::size_t(1));
  Press(fixture, fixture.encodeButton);
  QCOMPARE(fixture.dialogTitles.size(), std::size_t(2));
  QCOMPARE(fixture.Text(), QStringLiteral("j+RGCxgUeXYJUw=="));
  QVERIFY(fixture.messages.empty());
}

// The lines decode as ever; the note names them without a box, inside the window and clear of
// the buttons, and stays through the clicks that follow (a tool tip went with the click's own
// release under X11). The text box gets the focus so that Ctrl+Z works at once, and Ctrl+Z brings
// the cipher text back and takes the note away.
void SecretGuardTest::malformedLinesAreNamedInANote() {
  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("segreto"));
  const QString cipher = Encoded("segreto", {"prima riga", "seconda riga", "terza", "quarta"});
  QStringList lines = cipher.split(u'\n');
  lines[1].chop(1);          // a lost pad: the group is short
  lines[3].insert(2, u' ');  // a stranger in the alphabet's place
  lines.insert(2, QStringLiteral("testo in chiaro, il pulsante sbagliato"));
  const QString damaged = lines.join(u'\n');
  Paste(fixture.textBox, damaged);

  Press(fixture, fixture.decodeButton);
  QCoreApplication::processEvents();
  QTest::mouseClick(fixture.textBox->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
  QCoreApplication::processEvents();
  QVERIFY(fixture.messages.empty());
  QVERIFY(fixture.Text() != damaged);
  const QString expected = QStringLiteral(
      "3 righe non erano testo cifrato ben formato (righe 2, 3, 5): il testo decodificato non è "
      "affidabile. Ctrl+Z riporta il testo di prima.");
  const QLabel* note = fixture.VisibleNote(fixture.textBox);
  QVERIFY(note != nullptr);
  QCOMPARE(note->text(), expected);
  QVERIFY(fixture.form.rect().contains(note->geometry()));
  for (const QPushButton* button :
       {fixture.encodeButton, fixture.decodeButton, fixture.clearButton}) {
    QVERIFY(!note->geometry().intersects(button->geometry()));
  }
  QCOMPARE(fixture.textBox->accessibleDescription(), expected);
  QCOMPARE(QApplication::focusWidget(), fixture.textBox);

  QTest::keyClick(fixture.textBox, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(fixture.Text(), damaged);
  QVERIFY(fixture.VisibleNote(fixture.textBox) == nullptr);
  QCOMPARE(fixture.textBox->accessibleDescription(), QString());
}

void SecretGuardTest::wellFormedCipherTextGetsNoNote() {
  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("segreto"));
  Paste(fixture.textBox, Encoded("segreto", {"prima riga", "", "terza"}) + u'\n');
  Press(fixture, fixture.decodeButton);
  QCOMPARE(fixture.Text(), QStringLiteral("prima riga\n\nterza\n"));
  QCoreApplication::processEvents();
  QVERIFY(fixture.VisibleNote(fixture.textBox) == nullptr);
  QCOMPARE(fixture.textBox->accessibleDescription(), QString());
}

}  // namespace velorna

QTEST_MAIN(velorna::SecretGuardTest)
#include "secret_guard_test.moc"
