// SPDX-License-Identifier: MIT
// Keys as a desktop user presses them: Alt+letter chords never type into a box, whether or not
// the button they name is enabled, and Enter presses the focused button as Space does.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

#include "form_fixture.h"

namespace velorna {

class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void altChordsNeverTypeIntoABox_data();
  void altChordsNeverTypeIntoABox();
  void altCAfterTheButtonsWentOffKeepsThePassphrase();
  void accessKeyActsBeforeTheNextKey_data();
  void accessKeyActsBeforeTheNextKey();
  void enterPressesTheFocusedButton_data();
  void enterPressesTheFocusedButton();
  void heldEnterPressesTheButtonOnce();
};

void KeyboardTest::altChordsNeverTypeIntoABox_data() {
  QTest::addColumn<bool>("inPassphraseBox");
  QTest::addColumn<QString>("passphrase");
  QTest::addColumn<bool>("commandsEnabled");
  QTest::newRow("passphrase box, commands off") << true << "ab" << false;
  QTest::newRow("passphrase box, commands on") << true << "segreto" << true;
  QTest::newRow("text box, commands off") << false << "ab" << false;
}

void KeyboardTest::altChordsNeverTypeIntoABox() {
  QFETCH(bool, inPassphraseBox);
  QFETCH(QString, passphrase);
  QFETCH(bool, commandsEnabled);

  FormFixture fixture;
  fixture.TypePassphrase(passphrase);
  QCOMPARE(fixture.CommandsEnabled(), commandsEnabled);
  QWidget* box = inPassphraseBox ? static_cast<QWidget*>(fixture.passphraseBox) : fixture.textBox;
  box->setFocus();
  for (const char letter : {'c', 'd', 'f', 's', 'x'}) {
    QTest::keyClick(box, letter, Qt::AltModifier);
    QTest::keyClick(box, letter, Qt::AltModifier | Qt::ShiftModifier);
  }
  QCOMPARE(fixture.passphraseBox->text(), passphrase);
  QCOMPARE(fixture.Text(), QString());
  QVERIFY(fixture.messages.empty());
}

// The steps that once encoded a text under "c": the buttons go off through the text rule, the
// focus comes back to the passphrase (all of it selected), and Alt+C is pressed.
void KeyboardTest::altCAfterTheButtonsWentOffKeepsThePassphrase() {
  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("segreto"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  fixture.TypeText(QStringLiteral("x"));
  QTest::keyClick(fixture.textBox, Qt::Key_Backspace);
  QVERIFY(fixture.CommandsDisabled());
  QTest::keyClick(fixture.textBox, Qt::Key_Tab, Qt::ShiftModifier);
  QCOMPARE(QApplication::focusWidget(), fixture.passphraseBox);
  QTest::keyClick(fixture.passphraseBox, Qt::Key_C, Qt::AltModifier);
  QCOMPARE(fixture.passphraseBox->text(), QStringLiteral("segreto"));

  QTest::keyClick(fixture.passphraseBox, Qt::Key_Tab);
  fixture.TypeText(QStringLiteral("ciao mondo"));
  QTest::keyClick(fixture.textBox, Qt::Key_C, Qt::AltModifier);
  QCOMPARE(fixture.Text(), QStringLiteral("j+RGCxgUeXYJUw=="));
}

void KeyboardTest::accessKeyActsBeforeTheNextKey_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("after");
  QTest::newRow("Alt+C") << int(Qt::Key_C) << "ciao mondo"
                         << "j+RGCxgUeXYJUw==";
  QTest::newRow("Alt+D") << int(Qt::Key_D) << "j+RGCxgUeXYJUw=="
                         << "ciao mondo";
}

// A quick Ctrl+A, Ctrl+C right after the access key copies the command's result, never the text
// before it: the key presses its button before it returns.
void KeyboardTest::accessKeyActsBeforeTheNextKey() {
  QFETCH(int, key);
  QFETCH(QString, before);
  QFETCH(QString, after);

  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("segreto"));
  fixture.TypeText(before);
  fixture.textBox->setFocus();
  QTest::keyClick(fixture.textBox, Qt::Key(key), Qt::AltModifier);
  fixture.WaitForTheWindow();  // after the second entry's dialog
  QCOMPARE(QApplication::focusWidget(), fixture.textBox);
  QTest::keyClick(fixture.textBox, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(fixture.textBox, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), after);
}

void KeyboardTest::enterPressesTheFocusedButton_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("after");
  for (const auto& [key, name] :
       {std::pair{int(Qt::Key_Return), "Enter"}, std::pair{int(Qt::Key_Enter), "keypad Enter"}}) {
    QTest::addRow("%s on CODIFICA", name) << "Button1" << key << "j+RGCxgUeXYJUw==";
    QTest::addRow("%s on DECODIFICA", name) << "Button2" << key << "ciao mondo";
    QTest::addRow("%s on Svuota", name) << "Button3" << key << "";
  }
}

void KeyboardTest::enterPressesTheFocusedButton() {
  QFETCH(QString, button);
  QFETCH(int, key);
  QFETCH(QString, after);

  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("segreto"));
  fixture.TypeText(button == u"Button2" ? QStringLiteral("j+RGCxgUeXYJUw==")
                                        : QStringLiteral("ciao mondo"));
  auto* pressed = fixture.form.findChild<QPushButton*>(button);
  pressed->setFocus();
  const Qt::KeyboardModifiers modifiers =
      key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
  QTest::keyClick(pressed, Qt::Key(key), modifiers);
  QCOMPARE(fixture.Text(), after);
}

// A held key repeats its press: the command runs once, or the cipher text is encoded again and
// again.
void KeyboardTest::heldEnterPressesTheButtonOnce() {
  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("segreto"));
  fixture.TypeText(QStringLiteral("ciao mondo"));
  fixture.encodeButton->setFocus();
  const auto send = [&](QEvent::Type type, bool autoRepeat) {
    QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), autoRepeat);
    QApplication::sendEvent(fixture.encodeButton, &event);
  };
  send(QEvent::KeyPress, false);
  for (int repeat = 0; repeat < 3; ++repeat) {
    send(QEvent::KeyRelease, true);
    send(QEvent::KeyPress, true);
  }
  send(QEvent::KeyRelease, false);
  QCOMPARE(fixture.Text(), QStringLiteral("j+RGCxgUeXYJUw=="));
}

}  // namespace velorna

QTEST_MAIN(velorna::KeyboardTest)
#include "keyboard_test.moc"
