// SPDX-License-Identifier: MIT
// The window's encode and decode commands under hostile or broken input, one row per case, driven
// through the real widgets: the text the command leaves, or the one message it shows and the text
// left as it was; then the opposite command on that result. The window has no files, so an
// unreadable input or a full output has no row here (velorna-cli's table has them).
#include <QTest>
#include <string>
#include <vector>

#include "app/line_codec.h"
#include "app/text_model.h"
#include "form_fixture.h"
#include "tests/support/codec_lines.h"
#include "tests/support/line_list.h"
#include "tests/support/text_bytes.h"

namespace velorna {
namespace {

enum RowCommand { kEncode, kDecode };

// What the core makes of a text, line by line, as the window is meant to hand it over: the
// expected value of a row, worked out without the window.
QString CoreResult(const QString& passphrase, const QString& text, RowCommand command) {
  const QByteArray utf8 = text.toUtf8();
  std::vector<Line> lines = SplitLines(std::string_view(utf8.constData(), utf8.size()));
  const QByteArray key = passphrase.toUtf8();  // the rows' passphrases are lower-case already
  LineCodec codec(TextToBytes(std::string_view(key.constData(), key.size()), 0),
                  command == kEncode ? Direction::Encode : Direction::Decode);
  std::string result;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string bytes = command == kEncode ? TextToBytes(lines[i].text, i + 1)
                                                 : TextToBytesForDecoding(lines[i].text);
    result += BytesToText(Transformed(codec, bytes)) + lines[i].lineBreak;
  }
  return QString::fromStdString(result);
}

bool Run(FormFixture& fixture, RowCommand command) {
  QPushButton* button = command == kEncode ? fixture.encodeButton : fixture.decodeButton;
  if (!button->isEnabled()) return false;
  QTest::mouseClick(button, Qt::LeftButton);
  return true;
}

}  // namespace

class BadInputTest : public QObject {
  Q_OBJECT

 private slots:
  void eachRowGivesItsResultOrItsMessage_data();
  void eachRowGivesItsResultOrItsMessage();
};

void BadInputTest::eachRowGivesItsResultOrItsMessage_data() {
  QTest::addColumn<QString>("passphrase");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("command");
  QTest::addColumn<QString>("result");   // the text after the command
  QTest::addColumn<QString>("message");  // a piece of the one message shown; empty: none
  QTest::addColumn<QString>("back");     // after the opposite command on the result; null: none

  const QString pass = QStringLiteral("segreto");
  const auto encodeRow = [&](const char* name, const QString& passphrase, const QString& text,
                             const QString& back) {
    QTest::newRow(name) << passphrase << text << int(kEncode)
                        << CoreResult(passphrase, text, kEncode) << QString() << back;
  };
  const auto decodeRow = [&](const char* name, const QString& passphrase, const QString& text) {
    QTest::newRow(name) << passphrase << text << int(kDecode)
                        << CoreResult(passphrase, text, kDecode) << QString() << QString();
  };

  // Passphrases: any length makes a key; an empty one only decodes, for old cipher text.
  QTest::newRow("empty passphrase: encoding is refused")
      << QString() << QStringLiteral("ciao") << int(kEncode) << QStringLiteral("ciao")
      << QStringLiteral("La password è vuota") << QString();
  decodeRow("empty passphrase: decoding reads old cipher text", QString(),
            CoreResult(QString(), QStringLiteral("ciao"), kEncode));
  encodeRow("passphrase of 1 MB", QString(1 << 20, u'x'), QStringLiteral("ciao"),
            QStringLiteral("ciao"));

  // Plain text.
  encodeRow("text of only line breaks", pass, QStringLiteral("\n\n\n"), QStringLiteral("\n\n\n"));
  QString tenMegabyteLine(10 << 20, u' ');
  for (qsizetype i = 0; i < tenMegabyteLine.size(); ++i)
    tenMegabyteLine[i] = QChar(u'!' + static_cast<char16_t>(i % 94));
  encodeRow("a 10 MB single line", pass, tenMegabyteLine, tenMegabyteLine);
  encodeRow("NUL and control characters come back as control pictures", pass,
            QString::fromUtf16(u"a\0b\x01\x1B\x7F\tc", 8),
            QStringLiteral("a\u2400b\u2401\u241B\u2421\tc"));
  QTest::newRow("a character outside Windows-1252 is refused, naming line and character")
      << pass << QStringLiteral("ok\nciao \u4E2D") << int(kEncode)
      << QStringLiteral("ok\nciao \u4E2D") << QStringLiteral("Riga 2: il carattere «中» (U+4E2D)")
      << QString();
  QTest::newRow("a lone surrogate is refused, naming line and character")
      << pass << QStringLiteral("ok\nx") + QChar(0xD800) << int(kEncode)
      << QStringLiteral("ok\nx") + QChar(0xD800) << QStringLiteral("Riga 2: il carattere U+D800")
      << QString();

  // Cipher text with every kind of damage, and under a wrong passphrase: no message, each line
  // replaced by what the core makes of it.
  const QString cipher =
      CoreResult(pass, QStringLiteral("prima riga, abbastanza lunga\nseconda riga"), kEncode);
  QString substituted = cipher, inserted = cipher, removed = cipher, spaced = cipher;
  substituted[4] = substituted[4] == u'A' ? u'B' : u'A';
  inserted.insert(4, u'Q');
  removed.remove(4, 1);
  spaced[4] = u' ';
  decodeRow("Base64: intact", pass, cipher);
  decodeRow("Base64: a character replaced by another of the alphabet", pass, substituted);
  decodeRow("Base64: a character inserted", pass, inserted);
  decodeRow("Base64: a character removed", pass, removed);
  decodeRow("Base64: a character outside the alphabet in its place", pass, spaced);
  decodeRow("Base64: cut short, padded anywhere, empty, no Base64, characters with no byte", pass,
            QStringLiteral("QUJ\nQQ==QUJD\n====\n?\?!!\n\n\u4E2D\u00E9 QUJD"));
  decodeRow("wrong passphrase", QStringLiteral("sbagliato"), cipher);
}

void BadInputTest::eachRowGivesItsResultOrItsMessage() {
  QFETCH(QString, passphrase);
  QFETCH(QString, text);
  QFETCH(int, command);
  QFETCH(QString, result);
  QFETCH(QString, message);
  QFETCH(QString, back);

  FormFixture fixture;
  if (!passphrase.isEmpty()) Paste(fixture.passphraseBox, passphrase);
  QCOMPARE(fixture.passphraseBox->text().size(), passphrase.size());
  Paste(fixture.textBox, text);
  QVERIFY2(fixture.Text() == text, "the text box holds the text as pasted");

  QVERIFY(Run(fixture, RowCommand(command)));
  QVERIFY2(fixture.Text() == result, "the text after the command");
  if (message.isEmpty()) {
    QCOMPARE(fixture.messages.size(), std::size_t(0));
  } else {
    QCOMPARE(fixture.messages.size(), std::size_t(1));
    QVERIFY2(fixture.messages.front().text.contains(message),
             qPrintable(fixture.messages.front().text));
  }

  if (!back.isNull()) {
    QVERIFY(Run(fixture, command == kEncode ? kDecode : kEncode));
    QVERIFY2(fixture.Text() == back, "the text after the opposite command");
    QCOMPARE(fixture.messages.size(), std::size_t(message.isEmpty() ? 0 : 1));
  }
}

}  // namespace velorna

QTEST_MAIN(velorna::BadInputTest)
#include "bad_input_test.moc"
