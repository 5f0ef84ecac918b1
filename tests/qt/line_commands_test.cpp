// SPDX-License-Identifier: MIT
// The encode, decode and clear commands driven through the buttons and their access keys.
#include <QApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>
#include <string>
#include <vector>

#include "app/line_codec.h"
#include "app/text_model.h"
#include "form_fixture.h"
#include "tests/support/codec_lines.h"
#include "tests/support/text_bytes.h"

namespace velorna {
namespace {

enum class Trigger { Click, AccessKey };

// An access key presses its button at once, as a click does (the callers check the text right
// after). False when the button is off and so cannot be pressed.
bool Press(FormFixture& fixture, QPushButton* button, Qt::Key accessKey, Trigger trigger) {
  if (!button->isEnabled()) return false;
  if (trigger == Trigger::Click) {
    QTest::mouseClick(button, Qt::LeftButton);
  } else {
    QTest::keyClick(QApplication::focusWidget(), accessKey, Qt::AltModifier);
  }
  fixture.WaitForTheWindow();
  return true;
}

bool Encode(FormFixture& fixture, Trigger trigger) {
  return Press(fixture, fixture.encodeButton, Qt::Key_C, trigger);
}

bool Decode(FormFixture& fixture, Trigger trigger) {
  return Press(fixture, fixture.decodeButton, Qt::Key_D, trigger);
}

void ReplacePassphrase(FormFixture& fixture, const QString& passphrase) {
  QTest::keyClick(fixture.passphraseBox, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(fixture.passphraseBox, Qt::Key_Delete);
  fixture.TypePassphrase(passphrase);
}

// The core's answer for one line, for checking what the window hands it.
QString CoreEncoding(const std::string& passphrase, const std::string& line) {
  return QString::fromStdString(
      BytesToText(CodecLines(passphrase, Direction::Encode, {line}).front()));
}

const QString kPlainLines = QStringLiteral("ciao mondo\n\nriga due\nciao mondo");
const QString kCipherLines = QStringLiteral("j+RGCxgUeXYJUw==\n\nxGKAm4DwzxU=\ncILpJinuI5lYTA==");

}  // namespace

class LineCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void encodesAndDecodesBack_data();
  void encodesAndDecodesBack();
  void emptyTextBoxChangesNothing();
  void unencodableCharacterLeavesTheTextUntouched();
  void decodingReadsCharactersWithNoByteAsNonBase64();
  void decodedBytesNeverSplitALine();
  void shiftEnterEndsALine();
  void everyBreakOfTheSplitterEndsALine_data();
  void everyBreakOfTheSplitterEndsALine();
  void aPassphraseSetFromCodeKeysAsTyped();
  void decodingAgreesWithTheCliBeyondTheBasicPlane();
  void oneUndoBringsTheTextBack_data();
  void oneUndoBringsTheTextBack();
  void historyKeepsTheLastCommandOnly();
  void clearEmptiesAndFocusesTheTextBox();
};

void LineCommandsTest::encodesAndDecodesBack_data() {
  QTest::addColumn<int>("trigger");
  QTest::addColumn<QString>("passphrase");
  QTest::addColumn<QString>("plain");
  QTest::addColumn<QString>("cipher");

  const int click = int(Trigger::Click);
  const int keys = int(Trigger::AccessKey);
  QTest::newRow("four lines, clicks") << click << "segreto" << kPlainLines << kCipherLines;
  QTest::newRow("four lines, Alt+C and Alt+D") << keys << "segreto" << kPlainLines << kCipherLines;
  QTest::newRow("passphrase typed in capitals")
      << click << "SeGreTo" << kPlainLines << kCipherLines;
  QTest::newRow("final line break kept")
      << keys << "segreto" << kPlainLines + u'\n' << kCipherLines + u'\n';
  QTest::newRow("one line break") << click << "segreto"
                                  << "\n"
                                  << "\n";
  // The text rule enabled the commands last, so a passphrase under 3 characters is the key's
  // source (an empty one is refused: secret_guard_test).
  QTest::newRow("two-character passphrase") << click << "ab"
                                            << "ciao mondo" << CoreEncoding("ab", "ciao mondo");
  QTest::newRow("control pictures and Windows characters")
      << keys << "segreto" << QStringLiteral("\u2400\u241B\u2421 \u20AC\u00A0\u00FF end")
      << CoreEncoding("segreto", std::string("\x00\x1B\x7F \x80\xA0\xFF end", 11));
}

void LineCommandsTest::encodesAndDecodesBack() {
  QFETCH(int, trigger);
  QFETCH(QString, passphrase);
  QFETCH(QString, plain);
  QFETCH(QString, cipher);

  FormFixture fixture;
  fixture.TypePassphrase(passphrase);
  fixture.TypeText(plain);
  QVERIFY(fixture.CommandsEnabled());

  QVERIFY(Encode(fixture, Trigger(trigger)));
  QCOMPARE(fixture.Text(), cipher);
  QCOMPARE(fixture.textBox->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  QVERIFY2(fixture.CommandsEnabled(), "the buttons follow the text rule");

  fixture.textBox->setLineWrapMode(QPlainTextEdit::NoWrap);
  QVERIFY(Decode(fixture, Trigger(trigger)));
  QCOMPARE(fixture.Text(), plain);
  QCOMPARE(fixture.textBox->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  QVERIFY(fixture.messages.empty());
}

void LineCommandsTest::emptyTextBoxChangesNothing() {
  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("segreto"));
  for (QPushButton* command : {fixture.encodeButton, fixture.decodeButton}) {
    QVERIFY(Press(fixture, command, Qt::Key_unknown, Trigger::Click));
    QCOMPARE(fixture.Text(), QString());
    QVERIFY2(fixture.CommandsEnabled(), "no line written, so the buttons stay as they were");
    QVERIFY(!fixture.textBox->document()->isUndoAvailable());
    QCOMPARE(fixture.textBox->lineWrapMode(), QPlainTextEdit::NoWrap);  // as the window opened
  }
  QVERIFY(fixture.messages.empty());
}

void LineCommandsTest::unencodableCharacterLeavesTheTextUntouched() {
  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("segreto"));
  const QString text = QStringLiteral("ciao\nil \u4E2D mondo\nriga tre");
  fixture.TypeText(text);
  const int revision = fixture.textBox->document()->revision();

  QVERIFY(Encode(fixture, Trigger::Click));
  QCOMPARE(fixture.Text(), text);
  QCOMPARE(fixture.textBox->document()->revision(), revision);
  QCOMPARE(fixture.messages.size(), std::size_t(1));
  const RecordedMessage& message = fixture.messages.front();
  QCOMPARE(message.title, QStringLiteral("Velorna"));
  QCOMPARE(message.text, QStringLiteral("Riga 2: il carattere «中» (U+4E2D) non esiste in "
                                        "Windows-1252 e non si può codificare."));
  QCOMPARE(fixture.textBox->textCursor().selectedText(), QStringLiteral("\u4E2D"));
  QCOMPARE(QApplication::focusWidget(), fixture.textBox);

  // The window goes on: with the character gone the same text encodes.
  fixture.textBox->setPlainText(QStringLiteral("ciao mondo"));
  QVERIFY(Encode(fixture, Trigger::AccessKey));
  QCOMPARE(fixture.Text(), QStringLiteral("j+RGCxgUeXYJUw=="));
  QCOMPARE(fixture.messages.size(), std::size_t(1));
}

void LineCommandsTest::decodingReadsCharactersWithNoByteAsNonBase64() {
  FormFixture withCharacter;
  withCharacter.TypePassphrase(QStringLiteral("segreto"));
  withCharacter.TypeText(QStringLiteral("j+RG\u4E2DCxgUeXYJUw=="));
  QVERIFY(Decode(withCharacter, Trigger::Click));

  FormFixture withQuestionMark;
  withQuestionMark.TypePassphrase(QStringLiteral("segreto"));
  withQuestionMark.TypeText(QStringLiteral("j+RG?CxgUeXYJUw=="));
  QVERIFY(Decode(withQuestionMark, Trigger::Click));

  QVERIFY(withCharacter.messages.empty());
  QCOMPARE(withCharacter.Text(), withQuestionMark.Text());
}

// Decoding under a wrong passphrase yields any byte at all, line breaks and zeros included; they
// show as control pictures, so every line stays one line and the bytes come back exactly. The
// text is pasted, since Tab typed into the text box moves the focus.
void LineCommandsTest::decodedBytesNeverSplitALine() {
  QRandomGenerator random(20240601);
  QStringList lines;
  for (int line = 0; line < 40; ++line) {
    QString text;
    const int length = random.bounded(60);
    for (int index = 0; index < length; ++index) {
      const char16_t pick = char16_t(random.bounded(0x1F, 0x100));
      text += pick == 0x1F ? u'\t' : (pick >= 0x7F && pick < 0xA0) ? u'~' : QChar(pick);
    }
    lines << text;
  }
  const QString plain = lines.join(u'\n');

  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("segreto"));
  Paste(fixture.textBox, plain);
  QCOMPARE(fixture.Text(), plain);

  QVERIFY(Encode(fixture, Trigger::Click));
  ReplacePassphrase(fixture, QStringLiteral("sbagliato"));
  QVERIFY(Decode(fixture, Trigger::Click));
  const QString garbled = fixture.Text();
  QCOMPARE(garbled.count(u'\n'), plain.count(u'\n'));
  QVERIFY2(garbled.contains(QChar(0x240A)) || garbled.contains(QChar(0x2400)),
           "some decoded byte is a line feed or a zero");

  QVERIFY(Encode(fixture, Trigger::Click));
  ReplacePassphrase(fixture, QStringLiteral("segreto"));
  QVERIFY(Decode(fixture, Trigger::Click));
  QCOMPARE(fixture.Text(), plain);
  QVERIFY(fixture.messages.empty());
}

// Shift+Enter puts a line separator inside a paragraph; the user sees two lines, and so do the
// commands: two cipher lines, and two plain lines back.
void LineCommandsTest::shiftEnterEndsALine() {
  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("segreto"));
  fixture.TypeText(QStringLiteral("ciao mondo"));
  QTest::keyClick(fixture.textBox, Qt::Key_Return, Qt::ShiftModifier);
  fixture.TypeText(QStringLiteral("riga due"));
  const QString plain = QStringLiteral("ciao mondo\u2028riga due");
  QCOMPARE(fixture.Text(), plain);

  QVERIFY(Encode(fixture, Trigger::Click));
  const QStringList cipher = fixture.Text().split(QChar::LineSeparator);
  const std::vector<std::string> expected =
      CodecLines("segreto", Direction::Encode, {"ciao mondo", "riga due"});
  QCOMPARE(cipher,
           QStringList({QString::fromStdString(expected[0]), QString::fromStdString(expected[1])}));
  QVERIFY(Decode(fixture, Trigger::Click));
  QCOMPARE(fixture.Text(), plain);
  QVERIFY(fixture.messages.empty());
}

// Pasted text ends a line wherever app/'s splitter does, old Mac line ends too: one cipher line
// per line, each as the core makes it.
void LineCommandsTest::everyBreakOfTheSplitterEndsALine_data() {
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QStringList>("lines");
  QTest::newRow("CR alone") << QStringLiteral("uno\rdue\rtre") << QStringList{"uno", "due", "tre"};
  QTest::newRow("U+2028") << QStringLiteral("uno\u2028due") << QStringList{"uno", "due"};
}

void LineCommandsTest::everyBreakOfTheSplitterEndsALine() {
  QFETCH(QString, pasted);
  QFETCH(QStringList, lines);
  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("segreto"));
  Paste(fixture.textBox, pasted);
  QVERIFY(Encode(fixture, Trigger::Click));
  QStringList expected;
  std::vector<std::string> lineBytes;
  for (const QString& line : lines) lineBytes.push_back(line.toStdString());
  for (const std::string& cipher : CodecLines("segreto", Direction::Encode, lineBytes))
    expected << QString::fromStdString(cipher);
  const QString text = fixture.textBox->document()->toRawText();
  QCOMPARE(text.split(QRegularExpression(QStringLiteral("\r\n|[\r\n\u2028\u2029]"))), expected);
  QVERIFY(fixture.messages.empty());
}

// Text put into the box past its edit rule (here with the rule taken away) keys the cipher as the
// same text typed would: the key lower-cases it itself.
void LineCommandsTest::aPassphraseSetFromCodeKeysAsTyped() {
  FormFixture fixture;
  fixture.passphraseBox->setValidator(nullptr);
  fixture.passphraseBox->setText(QStringLiteral("SeGreTo"));
  QCOMPARE(fixture.passphraseBox->text(), QStringLiteral("SeGreTo"));
  fixture.TypeText(QStringLiteral("ciao mondo"));
  QVERIFY(Encode(fixture, Trigger::Click));
  QCOMPARE(fixture.Text(), QStringLiteral("j+RGCxgUeXYJUw=="));
}

// A character beyond U+FFFF in cipher text is one character outside the Base64 alphabet, in the
// window as in velorna-cli: the two decode the same line to the same text.
void LineCommandsTest::decodingAgreesWithTheCliBeyondTheBasicPlane() {
  const QString line = QStringLiteral("j+RG\U0001F600CxgUeXYJUw==");
  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("segreto"));
  Paste(fixture.textBox, line);
  QVERIFY(Decode(fixture, Trigger::Click));

  QProcess cli;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("VELORNA_TEST_PASSPHRASE"), QStringLiteral("segreto"));
  cli.setProcessEnvironment(environment);
  cli.start(qEnvironmentVariable("VELORNA_CLI"),
            {QStringLiteral("decode"), QStringLiteral("--passphrase-env"),
             QStringLiteral("VELORNA_TEST_PASSPHRASE")});
  QVERIFY2(cli.waitForStarted(), "VELORNA_CLI names velorna-cli");
  cli.write(line.toUtf8());
  cli.closeWriteChannel();
  QVERIFY(cli.waitForFinished());
  QCOMPARE(cli.exitCode(), 0);
  QCOMPARE(fixture.Text(), QString::fromUtf8(cli.readAllStandardOutput()));
}

void LineCommandsTest::oneUndoBringsTheTextBack_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("after");
  QTest::newRow("encode") << "Button1" << kPlainLines << kCipherLines;
  QTest::newRow("decode") << "Button2" << kCipherLines << kPlainLines;
  QTest::newRow("clear") << "Button3" << kPlainLines << "";
}

void LineCommandsTest::oneUndoBringsTheTextBack() {
  QFETCH(QString, command);
  QFETCH(QString, before);
  QFETCH(QString, after);

  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("segreto"));
  fixture.TypeText(before);
  QTest::mouseClick(fixture.form.findChild<QPushButton*>(command), Qt::LeftButton);
  QCOMPARE(fixture.Text(), after);

  QTest::keyClick(fixture.textBox, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(fixture.Text(), before);
  QVERIFY(fixture.CommandsEnabled());
  QTest::keyClick(fixture.textBox, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(fixture.Text(), after);
}

// Each command cuts the history to itself, so that the texts of earlier commands leave memory: one
// Ctrl+Z goes back over the last command (the clear too), and no further.
void LineCommandsTest::historyKeepsTheLastCommandOnly() {
  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("segreto"));
  fixture.TypeText(kPlainLines);
  QTextDocument& document = *fixture.textBox->document();
  const struct {
    QPushButton* button;
    QString before;
    QString after;
  } steps[] = {
      {fixture.encodeButton, kPlainLines, kCipherLines},
      {fixture.decodeButton, kCipherLines, kPlainLines},
      {fixture.encodeButton, kPlainLines, kCipherLines},
      {fixture.clearButton, kCipherLines, QString()},
  };
  for (const auto& step : steps) {
    QTest::mouseClick(step.button, Qt::LeftButton);
    QCOMPARE(fixture.Text(), step.after);
  }
  QTest::keyClick(fixture.textBox, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(fixture.Text(), kCipherLines);
  QVERIFY(!document.isUndoAvailable());
  QTest::keyClick(fixture.textBox, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(fixture.Text(), kCipherLines);
  QTest::keyClick(fixture.textBox, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(fixture.Text(), QString());
}

void LineCommandsTest::clearEmptiesAndFocusesTheTextBox() {
  FormFixture fixture;
  fixture.TypeText(QStringLiteral("uno\ndue"));
  fixture.passphraseBox->setFocus();
  QVERIFY(fixture.CommandsEnabled());

  QTest::mouseClick(fixture.clearButton, Qt::LeftButton);
  QCOMPARE(fixture.Text(), QString());
  QTRY_COMPARE(QApplication::focusWidget(), fixture.textBox);
  QVERIFY2(fixture.CommandsDisabled(), "emptying the text runs the text rule");
}

}  // namespace velorna

QTEST_MAIN(velorna::LineCommandsTest)
#include "line_commands_test.moc"
