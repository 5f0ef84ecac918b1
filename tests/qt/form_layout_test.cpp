// SPDX-License-Identifier: MIT
// The window as it opens: caption, size, the controls' places and captions, tab order, focus.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include "form_fixture.h"

namespace velorna {

// Compares the freshly opened window with fixed expected values, then walks its focus chain with
// real Tab presses. Each test body builds its own FormFixture, so no state passes between tests
// and their order does not matter. Qt Test finds the private slots through the meta-object and
// feeds the rows of a slot ending in _data to the slot it is named after. A failed QCOMPARE or
// QVERIFY returns from the slot at once, so a null check placed first protects the lines after it.
class FormLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void windowIsFixedAndCentred();
  void controlsSitWhereTheFormPutsThem_data();
  void controlsSitWhereTheFormPutsThem();
  void everyCaptionFitsItsControl();
  void bevelsAreLoweredFrames();
  void opensReadyForThePassphrase();
  void tabVisitsTheControlsInFormOrder();
};

void FormLayoutTest::windowIsFixedAndCentred() {
  FormFixture fixture;
  TForm1& form = fixture.form;
  QCOMPARE(form.windowTitle(), QStringLiteral("Velorna"));
  QCOMPARE(form.size(), QSize(389, 313));
  // Equal minimum and maximum sizes are what stop the user from resizing the window.
  QCOMPARE(form.minimumSize(), form.maximumSize());
  QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  // A font set in points would report -1 here, and its size on screen would vary with the DPI
  // while the controls' rectangles stay in pixels.
  QCOMPARE(form.font().pixelSize(), 11);

  // The client area is centred; the frame the window manager adds is not known before it shows.
  const QPoint offCentre = form.geometry().center() - form.screen()->availableGeometry().center();
  // QRect::center() works in whole pixels, so an odd or even extent can shift it by one; hence the
  // tolerance of 1.
  QVERIFY2(qAbs(offCentre.x()) <= 1 && qAbs(offCentre.y()) <= 1, "the window opens centred");
}

// Rectangles are x, y, width, height in the form's coordinates. Bevel3 encloses the passphrase
// box, whose right edge is 112 + 201 = 313 against 40 + 289 = 329; Bevel1 encloses the text box
// and the three buttons. The caption column is compared for buttons only.
void FormLayoutTest::controlsSitWhereTheFormPutsThem_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("className");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("caption");

  QTest::newRow("Bevel1") << "Bevel1"
                          << "QFrame" << QRect(16, 56, 345, 241) << "";
  QTest::newRow("Bevel3") << "Bevel3"
                          << "QFrame" << QRect(40, 8, 289, 41) << "";
  QTest::newRow("Button1") << "Button1"
                           << "QPushButton" << QRect(32, 264, 145, 25) << "&CODIFICA";
  QTest::newRow("CPassphraseBox") << "CPassphraseBox"
                                  << "QLineEdit" << QRect(112, 16, 201, 21) << "";
  QTest::newRow("CStrings") << "CStrings"
                            << "QPlainTextEdit" << QRect(24, 64, 329, 177) << "";
  QTest::newRow("Button2") << "Button2"
                           << "QPushButton" << QRect(200, 264, 145, 25) << "&DECODIFICA";
  QTest::newRow("Button3") << "Button3"
                           << "QPushButton" << QRect(152, 244, 75, 17) << "^ Svuota ^";
}

void FormLayoutTest::controlsSitWhereTheFormPutsThem() {
  QFETCH(QString, name);
  QFETCH(QString, className);
  QFETCH(QRect, geometry);
  QFETCH(QString, caption);

  FormFixture fixture;
  auto* control = fixture.form.findChild<QWidget*>(name);
  QVERIFY(control != nullptr);
  // geometry() is relative to the parent, so the rectangles hold only for direct children of the
  // form.
  QCOMPARE(control->parentWidget(), &fixture.form);
  // inherits() also accepts a subclass of the named Qt class; on failure the actual class is
  // printed.
  QVERIFY2(control->inherits(qPrintable(className)), control->metaObject()->className());
  QCOMPARE(control->geometry(), geometry);
  if (auto* button = qobject_cast<QPushButton*>(control)) QCOMPARE(button->text(), caption);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) QCOMPARE(edit->text(), QString());
  if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) QCOMPARE(memo->toPlainText(), QString());
}

// The label sizes itself to its text at the form's place, and must end before the passphrase box;
// each button's caption must fit inside the button's margins.
void FormLayoutTest::everyCaptionFitsItsControl() {
  FormFixture fixture;
  auto* label = fixture.form.findChild<QLabel*>(QStringLiteral("Label1"));
  QVERIFY(label != nullptr);
  QCOMPARE(label->text(), QStringLiteral("Password"));
  QCOMPARE(label->pos(), QPoint(64, 21));
  QCOMPARE(label->size(), label->sizeHint());
  // right() is x + width - 1, so from x = 64 a label 48 pixels wide ends at 111, just before the
  // box at 112.
  QVERIFY2(label->geometry().right() < fixture.passphraseBox->x(),
           "the label ends before the passphrase box");

  for (QPushButton* button : {fixture.encodeButton, fixture.decodeButton, fixture.clearButton}) {
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    // The ampersand only marks the access key and is not drawn, so "&CODIFICA" is measured as
    // "CODIFICA".
    const QString caption = QString(button->text()).remove(u'&');
    const int width = button->fontMetrics().horizontalAdvance(caption);
    QVERIFY2(width + 2 * margin <= button->width(), qPrintable(caption));
    QVERIFY2(button->fontMetrics().height() <= button->height(), qPrintable(caption));
  }
}

void FormLayoutTest::bevelsAreLoweredFrames() {
  FormFixture fixture;
  for (const char* name : {"Bevel1", "Bevel3"}) {
    auto* bevel = fixture.form.findChild<QFrame*>(QString::fromLatin1(name));
    QVERIFY(bevel != nullptr);
    QCOMPARE(bevel->frameShape(), QFrame::Box);
    QCOMPARE(bevel->frameShadow(), QFrame::Sunken);
    QCOMPARE(bevel->focusPolicy(), Qt::NoFocus);
  }
}

void FormLayoutTest::opensReadyForThePassphrase() {
  FormFixture fixture;
  QCOMPARE(QApplication::focusWidget(), fixture.passphraseBox);
  QVERIFY(fixture.CommandsDisabled());
  QVERIFY(fixture.clearButton->isEnabled());

  QCOMPARE(fixture.textBox->lineWrapMode(), QPlainTextEdit::NoWrap);
  QCOMPARE(fixture.textBox->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(fixture.textBox->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  // QPushButton derives its shortcut from the ampersand in its caption; "^ Svuota ^" has none, so
  // that button's shortcut is empty.
  QCOMPARE(fixture.encodeButton->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
  QCOMPARE(fixture.decodeButton->shortcut(), QKeySequence(Qt::ALT | Qt::Key_D));
  QVERIFY(fixture.clearButton->shortcut().isEmpty());
}

// With the commands enabled every control takes its turn; Enter in the text box is a line break
// while Tab leaves it.
void FormLayoutTest::tabVisitsTheControlsInFormOrder() {
  FormFixture fixture;
  // Tab skips disabled buttons, so the commands must be on first; three characters are enough.
  fixture.TypePassphrase(QStringLiteral("abc"));
  QVERIFY(fixture.CommandsEnabled());

  // The passphrase box stands at both ends, so the fifth and last Tab must wrap round to it.
  const QList<QWidget*> order = {fixture.passphraseBox, fixture.textBox,     fixture.encodeButton,
                                 fixture.decodeButton,  fixture.clearButton, fixture.passphraseBox};
  for (qsizetype step = 1; step < order.size(); ++step) {
    QWidget* from = QApplication::focusWidget();
    QCOMPARE(from, order[step - 1]);
    if (from == fixture.textBox) fixture.TypeText(QStringLiteral("x\ny"));
    QTest::keyClick(from, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), order[step]);
  }
  // Had Tab typed into the text box, a tab character would follow the "y".
  QCOMPARE(fixture.Text(), QStringLiteral("x\ny"));
}

}  // namespace velorna

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(velorna::FormLayoutTest)
#include "form_layout_test.moc"
