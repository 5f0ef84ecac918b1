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

}  // namespace velorna

QTEST_MAIN(velorna::WindowNamesTest)
#include "window_names_test.moc"
