// SPDX-License-Identifier: MIT
// The window scenarios replayed through the Qt window's real widgets: clicks and keys as QTest
// sends them, the context menus opened and chosen from, the dialog and the message boxes acted on
// while they show (the steps that follow one that opens a modal run inside its event loop).
#include "tests/support/window_scenarios.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <functional>
#include <map>
#include <optional>
#include <utility>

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
  static const std::map<std::string, Qt::Key> kNamed = {
      {"enter", Qt::Key_Return},  {"space", Qt::Key_Space},         {"delete", Qt::Key_Delete},
      {"insert", Qt::Key_Insert}, {"backspace", Qt::Key_Backspace}, {"escape", Qt::Key_Escape},
      {"left", Qt::Key_Left},     {"right", Qt::Key_Right},         {"up", Qt::Key_Up},
      {"down", Qt::Key_Down},     {"home", Qt::Key_Home},           {"end", Qt::Key_End}};
  if (rest == "tab") {
    chord.key = chord.modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab;
  } else if (const auto named = kNamed.find(rest); named != kNamed.end()) {
    chord.key = named->second;
  } else if (rest.size() == 1 && rest[0] >= 'a' && rest[0] <= 'z') {
    chord.key = static_cast<Qt::Key>(Qt::Key_A + (rest[0] - 'a'));
  } else if (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9') {
    chord.key = static_cast<Qt::Key>(Qt::Key_0 + (rest[0] - '0'));
  }
  return chord;
}

// What a key types, as a keyboard's event carries it: none for the keys that move and the chords.
QString TextOf(const Chord& chord) {
  if (chord.modifiers & (Qt::ControlModifier | Qt::AltModifier)) return QString();
  if (chord.key == Qt::Key_Return) return QStringLiteral("\r");
  if (chord.key == Qt::Key_Backspace) return QStringLiteral("\b");
  if (chord.key == Qt::Key_Escape) return QStringLiteral("\x1b");
  if (chord.key < Qt::Key_Space || chord.key > Qt::Key_AsciiTilde) return QString();
  const QChar typed(static_cast<char16_t>(chord.key));
  return chord.modifiers & Qt::ShiftModifier ? QString(typed) : QString(typed.toLower());
}

// A key as a keyboard sends it, with what it types (QTest would type a Shift+letter lower-case).
void Press(QTest::KeyAction action, QWidget* widget, const Chord& chord) {
  QTest::sendKeyEvent(action, widget, chord.key, TextOf(chord), chord.modifiers);
}

// Steps that act on a modal, which must be open for them.
bool IsModalStep(const ScenarioStep& step) {
  return step.verb == "answer" || step.verb == "dialog" || step.verb == "message";
}

class Replay {
 public:
  Replay(FormFixture& fixture, const std::vector<ScenarioStep>& steps)
      : f_(fixture), steps_(steps) {
    f_.takeModal = [this](QWidget& modal) { InModal(modal); };
    QObject::connect(&f_.form, &TForm1::beeped, [this] { beeped_ = true; });
    // What the control now describes to a screen reader, rather than the signal's word for it.
    QObject::connect(&f_.form, &TForm1::announced,
                     [this](QWidget* control) { told_ = control->accessibleDescription(); });
  }
  ~Replay() { f_.takeModal = nullptr; }
  Replay(const Replay&) = delete;
  Replay& operator=(const Replay&) = delete;

  // Every step in order; stops at the first that fails, naming its line.
  void RunAll() {
    while (next_ < steps_.size() && !Failed()) {
      const ScenarioStep& step = steps_[next_++];
      if (IsModalStep(step)) {
        Fail(step, QStringLiteral("no modal is open"));
        break;
      }
      Run(step);
      Report(step);
      QCoreApplication::processEvents();  // what the step left queued
      f_.WaitForTheWindow();
      if (afterModal_) std::exchange(afterModal_, {})();
    }
    if (failure_) {
      QFAIL(qPrintable(*failure_));
    }
  }

 private:
  bool Failed() const { return failure_.has_value() || QTest::currentTestFailed(); }

  // Names the line of the first step a QCOMPARE failed at.
  void Report(const ScenarioStep& step) {
    if (QTest::currentTestFailed() && !reported_) {
      reported_ = true;
      qWarning("at window-scenarios.txt:%d", step.line);
    }
  }

  void Fail(const ScenarioStep& step, const QString& why) {
    if (!failure_) failure_ = QStringLiteral("window-scenarios.txt:%1: %2").arg(step.line).arg(why);
  }

  // A modal shows and has the keyboard: the steps that act on it (and expectations) run here,
  // inside its event loop, until one of them closes it.
  void InModal(QWidget& modal) {
    if (modal_ != nullptr) return;  // already acting on it (a step waits in a loop of its own)
    modal_ = &modal;
    while (modal_ != nullptr && modal_->isVisible() && !Failed()) {
      if (next_ == steps_.size()) {
        failure_ = QStringLiteral("a modal is left open at the row's end");
        break;
      }
      const ScenarioStep& step = steps_[next_];
      if (!IsModalStep(step) && step.verb != "expect" && step.verb != "hold" &&
          step.verb != "fail-next") {
        Fail(step, QStringLiteral("a modal (%1) opened that no step answers")
                       .arg(modal.windowTitle() + QStringLiteral(": ") + ModalText(modal)));
        break;
      }
      ++next_;
      Run(step);
      Report(step);
    }
    // Closed whatever failed, so that the row ends.
    if (modal_ != nullptr && modal_->isVisible()) {
      if (auto* dialog = qobject_cast<QDialog*>(modal_.data())) dialog->reject();
    }
    modal_ = nullptr;
  }

  static QString ModalText(QWidget& modal) {
    if (auto* box = qobject_cast<QMessageBox*>(&modal)) return box->text();
    return QString();
  }

  QWidget* Focus() const { return QApplication::focusWidget(); }

  QWidget* ControlNamed(const std::string& name) const {
    if (name == "passphrase") return f_.passphraseBox;
    if (name == "text") return f_.textBox;
    if (name == "CODIFICA") return f_.encodeButton;
    if (name == "DECODIFICA") return f_.decodeButton;
    if (name == "Svuota") return f_.clearButton;
    return nullptr;
  }

  void Run(const ScenarioStep& step) {
    const std::vector<std::string>& args = step.args;
    if (step.verb == "click") {
      Click(step);
    } else if (step.verb == "double-click") {
      DoubleClick(step, std::stoi(args.at(2)));
    } else if (step.verb == "type" || (step.verb == "while-busy" && args.size() == 1)) {
      // The command ran in the click, so what the system queued meanwhile comes to the focus now.
      TypeInto(Focus(), Text(args.at(0)));
    } else if (step.verb == "paste") {
      const int times = args.size() > 2 ? std::stoi(args.at(2)) : 1;
      Paste(Focus(), Text(args.at(0)).repeated(times));
    } else if (step.verb == "key" || step.verb == "while-busy") {
      const Chord chord = ChordOf(args.back());
      Press(QTest::Click, Focus(), chord);
    } else if (step.verb == "hold") {
      Hold(ChordOf(args.at(0)), std::stoi(args.at(1)));
    } else if (step.verb == "menu") {
      Menu(step);
    } else if (step.verb == "answer" || step.verb == "dialog") {
      Dialog(step);
    } else if (step.verb == "message") {
      Message(step);
    } else if (step.verb == "fail-next") {
      f_.failNextTransform = true;
    } else if (step.verb == "expect") {
      Expect(step, args.at(0), args.at(1), args.size() > 2 ? args.at(2) : std::string());
    } else {
      Fail(step, QStringLiteral("unknown step ") + Text(step.verb));
    }
  }

  void Click(const ScenarioStep& step) {
    const std::string& name = step.args.at(0);
    if (name == "note" || name == "passphrase-note") {
      QLabel* note =
          f_.VisibleNote(name == "note" ? static_cast<QWidget*>(f_.textBox) : f_.passphraseBox);
      if (note == nullptr) return Fail(step, QStringLiteral("no note to click"));
      QTest::mouseClick(note, Qt::LeftButton);
      return;
    }
    QWidget* control = ControlNamed(name);
    if (control == nullptr) return Fail(step, QStringLiteral("no control ") + Text(name));
    if (step.args.size() > 2) {
      ClickAt(step, control, std::stoi(step.args.at(2)));
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
      QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->viewport()->rect().bottomRight());
      QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
      QTest::mouseClick(line, Qt::LeftButton);
      QTest::keyClick(line, Qt::Key_End);
    } else {
      QTest::mouseClick(control, Qt::LeftButton);
    }
  }

  // Where in box a click puts the caret before unit `at`, as the box's own hit test finds it.
  static std::optional<QPoint> CaretPoint(QWidget* box, int at) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
      // A masked box draws '#' for each unit: the points that land on `at`, their middle.
      std::optional<int> first;
      int last = 0;
      const int y = line->height() / 2;
      for (int x = 0; x < line->width(); ++x) {
        if (line->cursorPositionAt(QPoint(x, y)) != at) continue;
        if (!first) first = x;
        last = x;
      }
      if (!first) return std::nullopt;
      return QPoint((*first + last) / 2, y);
    }
    auto* text = qobject_cast<QPlainTextEdit*>(box);
    QTextCursor cursor(text->document());
    if (at > text->document()->characterCount() - 1) return std::nullopt;
    cursor.setPosition(at);
    ScrollTo(*text, cursor);
    const QRect caret = text->cursorRect(cursor);
    for (const int dx : {0, 1, -1, 2}) {
      const QPoint point(caret.left() + dx, caret.center().y());
      if (text->cursorForPosition(point).position() == at) return point;
    }
    return std::nullopt;
  }

  // A place scrolled out of sight is brought in with the scroll bar first, as a person does.
  static void ScrollTo(QPlainTextEdit& box, const QTextCursor& place) {
    if (box.viewport()->rect().contains(box.cursorRect(place).center())) return;
    box.verticalScrollBar()->setValue(place.block().blockNumber());
  }

  void ClickAt(const ScenarioStep& step, QWidget* box, int at) {
    auto* text = qobject_cast<QPlainTextEdit*>(box);
    if (text == nullptr && qobject_cast<QLineEdit*>(box) == nullptr) {
      return Fail(step, QStringLiteral("not a box"));
    }
    const std::optional<QPoint> point = CaretPoint(box, at);
    if (!point) return Fail(step, QStringLiteral("no place in the box for unit %1").arg(at));
    QTest::mouseClick(text != nullptr ? text->viewport() : box, Qt::LeftButton, {}, *point);
  }

  // On the middle of the character at unit `at`, so that the word around it is the one taken.
  void DoubleClick(const ScenarioStep& step, int at) {
    QPlainTextEdit* box = f_.textBox;
    if (at >= box->document()->characterCount() - 1) {
      return Fail(step, QStringLiteral("no character at %1").arg(at));
    }
    QTextCursor cursor(box->document());
    cursor.setPosition(at);
    ScrollTo(*box, cursor);
    const QRect left = box->cursorRect(cursor);
    cursor.movePosition(QTextCursor::NextCharacter);
    const QRect right = box->cursorRect(cursor);
    const int x = right.top() == left.top() ? (left.left() + right.left()) / 2 : left.left() + 2;
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, QPoint(x, left.center().y()));
  }

  // A right click in the box (the platform's context menu event follows it, as QWidgetWindow
  // sends it for a real one), then a click on the item.
  void Menu(const ScenarioStep& step) {
    QWidget* box = ControlNamed(step.args.at(0));
    QString item;
    for (std::size_t i = 1; i < step.args.size(); ++i) {
      item += (i > 1 ? QStringLiteral(" ") : QString()) + Text(step.args[i]);
    }
    QWidget* target = box;
    if (auto* text = qobject_cast<QPlainTextEdit*>(box)) target = text->viewport();
    if (target == nullptr) return Fail(step, QStringLiteral("no box ") + Text(step.args.at(0)));
    const QPoint at = target->rect().center();
    QTest::mouseClick(target, Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return Fail(step, QStringLiteral("no context menu opened"));
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->text().section(u'\t', 0, 0).remove(u'&') == item) chosen = action;
    }
    if (chosen == nullptr) {
      menu->close();
      return Fail(step, QStringLiteral("no menu item ") + item);
    }
    const QPoint place = menu->actionGeometry(chosen).center();
    QTest::mouseMove(menu, place);
    QTest::mouseClick(menu, Qt::LeftButton, {}, place);
    // A disabled item leaves the menu open; a person closes it with Esc.
    if (menu->isVisible()) QTest::keyClick(menu, Qt::Key_Escape);
  }

  // A press, its repeats while the key is held, then the release. A press that closes the modal
  // it came to repeats at the window once the modal's loop has given it back.
  void Hold(const Chord& chord, int repeats) {
    Press(QTest::Press, Focus(), chord);
    auto rest = [this, chord, repeats] {
      const QString text = TextOf(chord);
      for (int i = 0; i < repeats; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, chord.key, chord.modifiers, text, true);
        QApplication::sendEvent(Focus(), &repeat);
      }
      Press(QTest::Release, Focus(), chord);
    };
    if (modal_ != nullptr && !modal_->isVisible()) {
      afterModal_ = rest;
      return;
    }
    rest();
  }

  QDialog* OpenDialog() const {
    auto* dialog = f_.form.findChild<QDialog*>(QStringLiteral("RepeatPassphraseDialog"));
    return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
  }

  static QLabel* VisibleDialogNote(QDialog& dialog) {
    auto* note = dialog.findChild<QLabel*>(QStringLiteral("RepeatPassphraseBoxNote"),
                                           Qt::FindDirectChildrenOnly);
    return note != nullptr && note->isVisible() ? note : nullptr;
  }

  static void ClickButton(QWidget& modal, const QString& caption) {
    for (QPushButton* button : modal.findChildren<QPushButton*>()) {
      if (button->text().remove(u'&') == caption) QTest::mouseClick(button, Qt::LeftButton);
    }
  }

  // "answer TEXT how" and "dialog type|paste|key|click ...", in the second-entry dialog.
  void Dialog(const ScenarioStep& step) {
    QDialog* dialog = OpenDialog();
    if (dialog == nullptr || modal_ != dialog) {
      return Fail(step, QStringLiteral("the second-entry dialog is not open"));
    }
    auto* box = dialog->findChild<QLineEdit*>();
    const std::vector<std::string>& args = step.args;
    const std::string& what = step.verb == "answer" ? args.at(1) : args.at(0);
    if (step.verb == "answer") TypeInto(box, Text(args.at(0)));
    if (what == "type") {
      TypeInto(box, Text(args.at(1)));
    } else if (what == "paste") {
      Paste(box, Text(args.at(1)));
    } else if (what == "key") {
      const Chord chord = ChordOf(args.at(1));
      Press(QTest::Click, box, chord);
    } else if (what == "enter" || what == "escape") {
      QTest::keyClick(box, what == "enter" ? Qt::Key_Return : Qt::Key_Escape);
    } else if (what == "ok" || (what == "click" && args.at(1) == "ok")) {
      ClickButton(*dialog, QStringLiteral("OK"));
    } else if (what == "cancel" || (what == "click" && args.at(1) == "cancel")) {
      ClickButton(*dialog, QStringLiteral("Annulla"));
    } else if (what == "click" && args.at(1) == "note") {
      QLabel* note = VisibleDialogNote(*dialog);
      if (note == nullptr) return Fail(step, QStringLiteral("no note in the dialog to click"));
      QTest::mouseClick(note, Qt::LeftButton);
    } else {
      Fail(step, QStringLiteral("unknown dialog action ") + Text(what));
    }
  }

  void Message(const ScenarioStep& step) {
    auto* box = qobject_cast<QMessageBox*>(modal_.data());
    if (box == nullptr) return Fail(step, QStringLiteral("the modal open is no message box"));
    QCOMPARE(box->windowTitle(), QStringLiteral("Velorna"));
    QCOMPARE(box->text(), Text(step.args.at(0)));
    const std::string how = step.args.size() > 1 ? step.args.at(1) : "ok";
    if (how == "ok") {
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    } else {
      QTest::keyClick(box, how == "enter" ? Qt::Key_Return : Qt::Key_Escape);
    }
    if (box->isVisible()) Fail(step, QStringLiteral("the message box stayed open"));
  }

  void Expect(const ScenarioStep& step, const std::string& field, const std::string& value,
              const std::string& more) {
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
    } else if (field == "beep") {
      QCOMPARE(std::exchange(beeped_, false), value == "yes");
    } else if (field == "announced") {
      QCOMPARE(std::exchange(told_, std::nullopt).value_or(QStringLiteral("none")), expected);
    } else if (field == "dialog") {
      QCOMPARE(OpenDialog() != nullptr, value == "open");
    } else if (field == "dialog-note" || field == "dialog-text") {
      QDialog* dialog = OpenDialog();
      QVERIFY2(dialog != nullptr, "the dialog is not open");
      if (field == "dialog-note") {
        QLabel* note = VisibleDialogNote(*dialog);
        QCOMPARE(note != nullptr ? note->text() : QStringLiteral("none"), expected);
        // Under the box, hiding neither the box nor the dialog's buttons.
        for (const QWidget* covered : dialog->findChildren<QWidget*>()) {
          if (note == nullptr || covered == note || !covered->isVisible()) continue;
          if (qobject_cast<const QLineEdit*>(covered) ||
              qobject_cast<const QPushButton*>(covered)) {
            QVERIFY2(!note->geometry().intersects(covered->geometry()),
                     covered->metaObject()->className());
          }
        }
      } else {
        auto* box = dialog->findChild<QLineEdit*>();
        QCOMPARE(box->text(), expected);
        QCOMPARE(box->displayText(), QString(expected.size(), u'#'));
      }
    } else if (field == "long-text") {
      // The box here holds every text itself: nothing stands in for it.
    } else {
      Fail(step, QStringLiteral("unknown expectation ") + Text(field));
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
  const std::vector<ScenarioStep>& steps_;
  std::size_t next_ = 0;
  QPointer<QWidget> modal_;  // the modal the steps act on, while they do
  std::function<void()> afterModal_;
  std::optional<QString> failure_;
  bool reported_ = false;
  bool beeped_ = false;
  std::optional<QString> told_;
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
  Replay replay(fixture, scenario.steps);
  replay.RunAll();
}

}  // namespace velorna

QTEST_MAIN(velorna::WindowScenariosTest)
#include "window_scenarios_test.moc"
