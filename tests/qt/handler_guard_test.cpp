// SPDX-License-Identifier: MIT
// The one failure guard: an exception leaving a handler is shown, titled with the program's name
// and given its full stop, and the window goes on working.
#include "qt/handler_guard.h"

#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

#include "crypto/component.h"
#include "form_fixture.h"

namespace velorna {

class HandlerGuardTest : public QObject {
  Q_OBJECT

 private slots:
  void throwingHandlerShowsItsMessage_data();
  void throwingHandlerShowsItsMessage();
  void failureOutsideStdExceptionIsShownToo();
  void titleIsTheWindowsTitle();
};

// The full-stop rule itself is app/'s (WithFullStop); here only that the guard applies it.
void HandlerGuardTest::throwingHandlerShowsItsMessage_data() {
  QTest::addColumn<QString>("thrown");
  QTest::addColumn<QString>("shown");
  QTest::newRow("a full stop added") << "Cipher not initialized"
                                     << "Cipher not initialized.";
}

void HandlerGuardTest::throwingHandlerShowsItsMessage() {
  QFETCH(QString, thrown);
  QFETCH(QString, shown);

  FormFixture fixture;
  const std::string message = thrown.toStdString();
  QObject::connect(fixture.clearButton, &QPushButton::clicked, &fixture.form,
                   Guarded(&fixture.form, [message] { throw Exception(message); }));
  fixture.TypeText(QStringLiteral("ciao mondo"));
  QTest::mouseClick(fixture.clearButton, Qt::LeftButton);

  QCOMPARE(fixture.messages.size(), std::size_t(1));
  QCOMPARE(fixture.messages.front().title, QStringLiteral("Velorna"));
  QCOMPARE(fixture.messages.front().text, shown);

  // The window stays open and its commands still work.
  QVERIFY(fixture.form.isVisible());
  fixture.TypePassphrase(QStringLiteral("segreto"));
  fixture.TypeText(QStringLiteral("ciao mondo"));
  QTest::mouseClick(fixture.encodeButton, Qt::LeftButton);
  QCOMPARE(fixture.textBox->toPlainText(), QStringLiteral("j+RGCxgUeXYJUw=="));
  QCOMPARE(fixture.messages.size(), std::size_t(1));
}

void HandlerGuardTest::failureOutsideStdExceptionIsShownToo() {
  FormFixture fixture;
  QObject::connect(fixture.clearButton, &QPushButton::clicked, &fixture.form,
                   Guarded(&fixture.form, [] { throw 42; }));
  QTest::mouseClick(fixture.clearButton, Qt::LeftButton);
  QCOMPARE(fixture.messages.size(), std::size_t(1));
  QCOMPARE(fixture.messages.front().text, QStringLiteral("Unknown failure."));
  QVERIFY(fixture.form.isVisible());
}

// One title everywhere: a message box carries the program's name as the window does, not the
// lower-case name the application is registered under.
void HandlerGuardTest::titleIsTheWindowsTitle() {
  FormFixture fixture;
  Guarded(&fixture.form, [] { throw Exception("failed"); })();
  QCOMPARE(fixture.messages.size(), std::size_t(1));
  QCOMPARE(fixture.messages.front().title, fixture.form.windowTitle());
  QCOMPARE(fixture.form.windowTitle(), QStringLiteral("Velorna"));
}

}  // namespace velorna

QTEST_MAIN(velorna::HandlerGuardTest)
#include "handler_guard_test.moc"
