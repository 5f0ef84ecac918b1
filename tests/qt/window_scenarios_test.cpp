// SPDX-License-Identifier: MIT
// The window scenarios replayed through the Qt window's real widgets: clicks and keys as QTest
// sends them, the dialog and the message boxes answered while they show.
#include "tests/support/window_scenarios.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <deque>
#include <memory>

#include "form_fixture.h"
#include "tests/support/vector_file.h"

Q_DECLARE_METATYPE(velorna::test::Scenario)

namespace velorna {

using test::Scenario;
using test::ScenarioStep;

namespace {

QString Text(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

// The key event of a character typed on a keyboard: Enter for "\n", an ASCII character's own
// key, and for any other character the text alone, as an input method delivers it.
std::unique_ptr<QKeyEvent> TypedKey(QChar c) {
  if (c == u'\n') {
    return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier,
                                       QStringLiteral("\r"));
  }
  // Qt's key codes of printable ASCII are the characters', letters upper-case.
  const bool ascii = c.unicode() >= 0x20 && c.unicode() < 0x7f;
  const auto key = ascii ? static_cast<Qt::Key>(c.toUpper().unicode()) : Qt::Key_unknown;
  return std::make_unique<QKeyEvent>(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
}

QString WithNewlines(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  for (QChar& c : text) {
    if (c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) c = u'\n';
  }
  return text;
}

struct Chord {
  Qt::Key key = Qt::Key_unknown;
  Qt::KeyboardModifiers modifiers;
};

Chord ChordOf(const std::string& name) {
  Chord chord;
  std::string rest = name;
  for (std::size_t plus; (plus = rest.find('+')) != std::string::npos; rest.erase(0, plus + 1)) {
    const std::string modifier = rest.substr(0, plus);
    chord.modifiers |= modifier == "ctrl"  ? Qt::ControlModifier
                       : modifier == "alt" ? Qt::AltModifier
                                           : Qt::ShiftModifier;
  }
  if (rest == "tab")
    chord.key = chord.modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab;
  if (rest == "enter") chord.key = Qt::Key_Return;
  if (rest == "space") chord.key = Qt::Key_Space;
  if (rest == "delete") chord.key = Qt::Key_Delete;
  if (rest == "insert") chord.key = Qt::Key_Insert;
  if (rest.size() == 1) chord.key = static_cast<Qt::Key>(Qt::Key_A + (rest[0] - 'a'));
  return chord;
}

class Replay {
 public:
  explicit Replay(FormFixture& fixture) : f_(fixture) {
    f_.answerDialog = [this](QDialog& dialog, QLineEdit& box) { Answer(dialog, box); };
  }

  // Runs the step at index with the answers to its modals that follow it; leaves index at the
  // next step.
  void Run(const std::vector<ScenarioStep>& steps, std::size_t& index) {
    const ScenarioStep& step = steps[index];
    std::size_t next = index + 1;
    std::vector<QString> messages;
    answers_.clear();
    for (; next < steps.size(); ++next) {
      const ScenarioStep& later = steps[next];
      if (later.verb == "answer") {
        answers_.push_back(later);
      } else if (later.verb == "message") {
        messages.push_back(Text(later.args.at(0)));
      } else if (later.verb == "while-busy") {
        // Typed while the command runs: the system queues them for the focused control.
        for (const QChar c : Text(later.args.at(0))) {
          QCoreApplication::postEvent(QApplication::focusWidget(), TypedKey(c).release());
        }
      } else {
        break;
      }
    }
    index = next;
    const std::size_t messagesBefore = f_.messages.size();
    failure_.clear();
    Do(step);
    QCoreApplication::processEvents();  // what the step left queued, keys typed meanwhile included
    f_.WaitForTheWindow();
    if (!failure_.isEmpty()) QFAIL(qPrintable(failure_));
    QVERIFY2(answers_.empty(), "an answer was ready for a dialog that never opened");
    std::vector<QString> shown;
    for (std::size_t i = messagesBefore; i < f_.messages.size(); ++i) {
      QCOMPARE(f_.messages[i].title, QStringLiteral("Velorna"));
      shown.push_back(f_.messages[i].text);
    }
    QCOMPARE(shown, messages);
  }

 private:
  QWidget* Focus() const { return QApplication::focusWidget(); }

  QWidget* ControlNamed(const std::string& name) const {
    if (name == "passphrase") return f_.passphraseBox;
    if (name == "text") return f_.textBox;
    if (name == "CODIFICA") return f_.encodeButton;
    if (name == "DECODIFICA") return f_.decodeButton;
    if (name == "Svuota") return f_.clearButton;
    return nullptr;
  }

  void Do(const ScenarioStep& step) {
    const std::vector<std::string>& args = step.args;
    if (step.verb == "click") {
      Click(args.at(0));
    } else if (step.verb == "type") {
      TypeInto(Focus(), Text(args.at(0)));
    } else if (step.verb == "paste") {
      Paste(Focus(), Text(args.at(0)));
    } else if (step.verb == "key") {
      const Chord chord = ChordOf(args.at(0));
      QTest::keyClick(Focus(), chord.key, chord.modifiers);
    } else if (step.verb == "hold") {
      Hold(ChordOf(args.at(0)), std::stoi(args.at(1)));
    } else if (step.verb == "fail-next") {
      f_.failNextTransform = true;
    } else if (step.verb == "expect") {
      Expect(args.at(0), args.at(1), args.size() > 2 ? args.at(2) : std::string());
    } else {
      failure_ = QStringLiteral("unknown step ") + Text(step.verb);
    }
  }

  void Click(const std::string& name) {
    if (name == "note") {
      QLabel* note = f_.VisibleNote(f_.textBox);
      if (note == nullptr) {
        failure_ = QStringLiteral("no note to click");
        return;
      }
      QTest::mouseClick(note, Qt::LeftButton);
      return;
    }
    QWidget* control = ControlNamed(name);
    if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
      QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->viewport()->rect().bottomRight());
      QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
      QTest::mouseClick(line, Qt::LeftButton);
      QTest::keyClick(line, Qt::Key_End);
    } else {
      QTest::mouseClick(control, Qt::LeftButton);
    }
  }

  // A press, its repeats while the key is held, then the release.
  void Hold(const Chord& chord, int repeats) {
    QWidget* at = Focus();
    QTest::keyPress(at, chord.key, chord.modifiers);
    const QString text = chord.key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
    for (int i = 0; i < repeats; ++i) {
      QKeyEvent repeat(QEvent::KeyPress, chord.key, chord.modifiers, text, true);
      QApplication::sendEvent(Focus(), &repeat);
    }
    QTest::keyRelease(Focus(), chord.key, chord.modifiers);
  }

  // The second-entry dialog, as its answer step says: typed into its box, then OK or Annulla.
  void Answer(QDialog& dialog, QLineEdit& box) {
    if (answers_.empty()) {
      failure_ = QStringLiteral("the dialog opened unasked");
      return;
    }
    const ScenarioStep answer = answers_.front();
    answers_.pop_front();
    TypeInto(&box, Text(answer.args.at(0)));
    const QString caption =
        answer.args.at(1) == "ok" ? QStringLiteral("OK") : QStringLiteral("Annulla");
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
      if (button->text() == caption) QTest::mouseClick(button, Qt::LeftButton);
    }
  }

  void Expect(const std::string& field, const std::string& value, const std::string& more) {
    const QString expected = Text(value);
    if (field == "text") {
      QCOMPARE(WithNewlines(f_.Text()), expected);
    } else if (field == "passphrase") {
      QCOMPARE(f_.passphraseBox->text(), expected);
      QCOMPARE(f_.passphraseBox->displayText(), QString(expected.size(), u'#'));
    } else if (field == "buttons") {
      QCOMPARE(f_.encodeButton->isEnabled(), value == "on");
      QCOMPARE(f_.decodeButton->isEnabled(), value == "on");
    } else if (field == "button") {
      QWidget* button = ControlNamed(value);
      QVERIFY2(button != nullptr, value.c_str());
      QCOMPARE(button->isEnabled(), more == "on");
    } else if (field == "clipboard") {
      QCOMPARE(QApplication::clipboard()->text(), expected);
    } else if (field == "focus") {
      QCOMPARE(Focus(), ControlNamed(value));
    } else if (field == "selection") {
      ExpectSelection(std::stoi(value), std::stoi(more));
    } else if (field == "note" || field == "passphrase-note") {
      QWidget* box = field == "note" ? static_cast<QWidget*>(f_.textBox) : f_.passphraseBox;
      QLabel* note = f_.VisibleNote(box);
      QCOMPARE(note != nullptr ? note->text() : QStringLiteral("none"), expected);
      if (note != nullptr && field == "note") ExpectNoteOverTheLowerEdge(*note);
    } else if (field == "wrap") {
      QString wrap = QStringLiteral("off");
      if (f_.textBox->lineWrapMode() != QPlainTextEdit::NoWrap) {
        wrap = f_.textBox->wordWrapMode() == QTextOption::WrapAnywhere ? QStringLiteral("anywhere")
                                                                       : QStringLiteral("words");
      }
      QCOMPARE(wrap, expected);
    } else {
      QFAIL(qPrintable(QStringLiteral("unknown expectation ") + Text(field)));
    }
  }

  void ExpectSelection(int start, int length) {
    if (Focus() == f_.passphraseBox) {
      const bool selected = f_.passphraseBox->hasSelectedText();
      QCOMPARE(selected ? f_.passphraseBox->selectionStart() : f_.passphraseBox->cursorPosition(),
               start);
      QCOMPARE(selected ? f_.passphraseBox->selectionLength() : 0, length);
    } else {
      QCOMPARE(Focus(), static_cast<QWidget*>(f_.textBox));
      const QTextCursor cursor = f_.textBox->textCursor();
      QCOMPARE(cursor.selectionStart(), start);
      QCOMPARE(cursor.selectionEnd() - cursor.selectionStart(), length);
    }
  }

  // On the text box's lower edge, over none of the buttons.
  void ExpectNoteOverTheLowerEdge(const QLabel& note) {
    const QRect box = f_.textBox->geometry();
    QVERIFY(note.geometry().intersects(box));
    QVERIFY(note.geometry().bottom() <= box.bottom());
    for (const QPushButton* button : {f_.encodeButton, f_.decodeButton, f_.clearButton}) {
      QVERIFY(!note.geometry().intersects(button->geometry()));
    }
  }

  FormFixture& f_;
  std::deque<ScenarioStep> answers_;
  QString failure_;
};

}  // namespace

class WindowScenariosTest : public QObject {
  Q_OBJECT

 private slots:
  void replay_data();
  void replay();
};

void WindowScenariosTest::replay_data() {
  QTest::addColumn<Scenario>("scenario");
  for (const Scenario& scenario :
       test::ScenariosFor(test::ReadScenarios(test::DataPath("window-scenarios.txt")), "qt")) {
    QTest::newRow(scenario.where.c_str()) << scenario;
  }
}

void WindowScenariosTest::replay() {
  QFETCH(Scenario, scenario);
  qInfo("%s", scenario.name.c_str());
  FormFixture fixture;
  Replay replay(fixture);
  for (std::size_t i = 0; i < scenario.steps.size();) {
    const int line = scenario.steps[i].line;
    replay.Run(scenario.steps, i);
    if (QTest::currentTestFailed()) {
      qWarning("at window-scenarios.txt:%d", line);
      return;
    }
  }
}

}  // namespace velorna

QTEST_MAIN(velorna::WindowScenariosTest)
#include "window_scenarios_test.moc"
