// SPDX-License-Identifier: MIT
// The text box as a person reads and copies it: copies carry the text's own characters, control
// pictures are drawn by a font that has them, and wrapped cipher lines break at the box's edge.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "form_fixture.h"

namespace velorna {

class TextBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void copyKeepsTheTextsOwnCharacters_data();
  void copyKeepsTheTextsOwnCharacters();
  void copyGivesShiftEnterAsALineBreak();
  void controlPicturesAreDrawnBySymbola();
  void wrappedCipherLinesBreakAtTheEdgeAndPlainTextBetweenWords();
};

void TextBoxTest::copyKeepsTheTextsOwnCharacters_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("cut");
  QTest::newRow("no-break space, copied") << QStringLiteral("a\u00A0b") << false;
  QTest::newRow("no-break space and pictures over lines, cut")
      << QStringLiteral("uno\u00A0\u2400\ndue\u00A0\u2421") << true;
}

void TextBoxTest::copyKeepsTheTextsOwnCharacters() {
  QFETCH(QString, text);
  QFETCH(bool, cut);

  FormFixture fixture;
  Paste(fixture.textBox, text);
  QApplication::clipboard()->clear();
  QTest::keyClick(fixture.textBox, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(fixture.textBox, cut ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), text);
  QCOMPARE(fixture.Text(), cut ? QString() : text);
}

// Shift+Enter puts a line separator in the box: another program would paste it as one line.
void TextBoxTest::copyGivesShiftEnterAsALineBreak() {
  FormFixture fixture;
  fixture.TypeText(QStringLiteral("uno"));
  QTest::keyClick(fixture.textBox, Qt::Key_Return, Qt::ShiftModifier);
  fixture.TypeText(QStringLiteral("due"));
  QVERIFY(fixture.textBox->document()->toRawText().contains(QChar::LineSeparator));
  QApplication::clipboard()->clear();
  QTest::keyClick(fixture.textBox, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(fixture.textBox, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("uno\ndue"));
}

// The glyphs that the box's font gives the control pictures come from Symbola, not from an empty
// box of whatever font the system falls back to.
void TextBoxTest::controlPicturesAreDrawnBySymbola() {
  FormFixture fixture;
  // Asked for by name: the system's fallback may know nothing of it.
  QVERIFY(fixture.textBox->font().families().contains(QStringLiteral("Symbola")));
  QTextLayout layout(QStringLiteral("\u2400\u240A\u241B\u2421"), fixture.textBox->font());
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  QVERIFY(!runs.isEmpty());
  for (const QGlyphRun& run : runs) {
    QCOMPARE(run.rawFont().familyName(), QStringLiteral("Symbola"));
    for (const quint32 glyph : run.glyphIndexes()) QVERIFY2(glyph != 0, "no missing-glyph box");
  }
}

namespace {

// The widths of the rows that a block is shown in, the last row left out.
QList<qreal> RowWidths(const QTextBlock& block) {
  block.document()->documentLayout()->blockBoundingRect(block);  // laid out now, not at paint
  QList<qreal> widths;
  const QTextLayout* layout = block.layout();
  for (int row = 0; row + 1 < layout->lineCount(); ++row) {
    widths << layout->lineAt(row).naturalTextWidth();
  }
  return widths;
}

}  // namespace

void TextBoxTest::wrappedCipherLinesBreakAtTheEdgeAndPlainTextBetweenWords() {
  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("segreto"));
  // Words of a few letters: their cipher text holds many "/" and "+".
  QString plain;
  for (int word = 0; word < 60; ++word) plain += QStringLiteral("parola%1 ").arg(word);
  Paste(fixture.textBox, plain.trimmed());
  QTest::mouseClick(fixture.encodeButton, Qt::LeftButton);
  QVERIFY(fixture.Text().count(u'/') + fixture.Text().count(u'+') > 10);

  const qreal width = fixture.textBox->viewport()->width();
  const qreal widest = fixture.textBox->fontMetrics().maxWidth();
  QList<qreal> rows = RowWidths(fixture.textBox->document()->firstBlock());
  QVERIFY(rows.size() > 3);
  for (const qreal row : rows) QVERIFY2(row > width - 2 * widest - 8, "a cipher row ends early");

  QTest::mouseClick(fixture.decodeButton, Qt::LeftButton);
  QCOMPARE(fixture.Text(), plain.trimmed());
  const QTextBlock block = fixture.textBox->document()->firstBlock();
  rows = RowWidths(block);
  QVERIFY(rows.size() > 3);
  for (int row = 0; row + 1 < block.layout()->lineCount(); ++row) {
    const QTextLine line = block.layout()->lineAt(row);
    QCOMPARE(block.text().at(line.textStart() + line.textLength() - 1), u' ');
  }
}

}  // namespace velorna

QTEST_MAIN(velorna::TextBoxTest)
#include "text_box_test.moc"
