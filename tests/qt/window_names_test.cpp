// SPDX-License-Identifier: MIT
// What a screen reader and the desktop learn of the window: each box has a name, the window is a
// window, and it carries the program's icon without being installed.
#include <QAccessible>
#include <QIcon>
#include <QLabel>
#include <QTest>

#include "form_fixture.h"

namespace velorna {

class WindowNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void boxesAreNamedAndTheWindowHasItsRoleAndIcon();
  void readersMeetTheControlsWithoutTheBevels();
};

void WindowNamesTest::boxesAreNamedAndTheWindowHasItsRoleAndIcon() {
  FormFixture fixture;
  QCOMPARE(fixture.form.findChild<QLabel*>(QStringLiteral("Label1"))->buddy(),
           fixture.passphraseBox);
  QAccessibleInterface* passphrase = QAccessible::queryAccessibleInterface(fixture.passphraseBox);
  QVERIFY(passphrase);
  QCOMPARE(passphrase->text(QAccessible::Name), QStringLiteral("Password"));
  QAccessibleInterface* text = QAccessible::queryAccessibleInterface(fixture.textBox);
  QVERIFY(text);
  QCOMPARE(text->text(QAccessible::Name), QStringLiteral("Testo"));

  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&fixture.form);
  QVERIFY(window);
  QCOMPARE(window->role(), QAccessible::Window);
  QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Velorna"));

  QVERIFY2(!fixture.form.windowIcon().pixmap(32, 32).isNull(), "the embedded SVG icon loads");
}

// The bevels only draw, so a reader does not stop on two nameless frames; the clear button is
// read by its word, without the carets that point at the text box.
void WindowNamesTest::readersMeetTheControlsWithoutTheBevels() {
  FormFixture fixture;
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&fixture.form);
  QStringList met;
  for (int i = 0; i < window->childCount(); ++i) {
    QAccessibleInterface* child = window->child(i);
    QVERIFY(child != nullptr);
    QCOMPARE(window->indexOfChild(child), i);
    met << child->object()->objectName();
  }
  QCOMPARE(met,
           QStringList({"Label1", "Button1", "CPassphraseBox", "CStrings", "Button2", "Button3"}));
  QCOMPARE(window->indexOfChild(QAccessible::queryAccessibleInterface(
               fixture.form.findChild<QWidget*>(QStringLiteral("Bevel1")))),
           -1);
  QCOMPARE(QAccessible::queryAccessibleInterface(fixture.clearButton)->text(QAccessible::Name),
           QStringLiteral("Svuota"));
  QCOMPARE(fixture.clearButton->text(), QStringLiteral("^ Svuota ^"));
}

}  // namespace velorna

QTEST_MAIN(velorna::WindowNamesTest)
#include "window_names_test.moc"
