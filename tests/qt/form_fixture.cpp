// SPDX-License-Identifier: MIT
#include "form_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTest>
#include <QTextDocument>
#include <utility>

#include "qt/program_identity.h"

namespace velorna {
namespace {

template <typename Control>
Control* Find(TForm1& form, const char* name) {
  auto* control = form.findChild<Control*>(QString::fromLatin1(name));
  if (control == nullptr) qFatal("no control named %s", name);
  return control;
}

}  // namespace

// QTest maps only ASCII to keys; other characters arrive as a key event carrying just the text,
// as an input method or a layout's dead keys deliver them, a character beyond U+FFFF whole.
void TypeInto(QWidget* widget, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar character = text[i];
    if (character == u'\n') {
      QTest::keyClick(widget, Qt::Key_Return);
    } else if (character.unicode() < 0x80) {
      QTest::keyClick(widget, character.toLatin1());
    } else {
      const qsizetype length =
          character.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length),
                          Qt::NoModifier);
      i += length - 1;
    }
  }
}

FormFixture::FormFixture()
    : form(nullptr,
           [this](std::u16string_view text, std::u16string_view passphrase, Direction direction) {
             if (std::exchange(failNextTransform, false)) {
               return TransformResult{TransformResult::Kind::kFailed, {}, 0, {}, {}};
             }
             return RunTransform(text, passphrase, direction);
           }),
      passphraseBox(Find<QLineEdit>(form, "CPassphraseBox")),
      textBox(Find<QPlainTextEdit>(form, "CStrings")),
      encodeButton(Find<QPushButton>(form, "Button1")),
      decodeButton(Find<QPushButton>(form, "Button2")),
      clearButton(Find<QPushButton>(form, "Button3")) {
  SetProgramIdentity();  // as the program has it, for the messages' title
  answerDialog = [this](QDialog&, QLineEdit& box) {
    Paste(&box, passphraseBox->text());
    QTest::keyClick(&box, Qt::Key_Return);
  };
  // A modal runs its own event loop, in which this timer finds it.
  modalWatch_.setInterval(5);
  QObject::connect(&modalWatch_, &QTimer::timeout, [this] { AnswerModal(); });
  modalWatch_.start();
  form.show();
  form.activateWindow();
  if (!QTest::qWaitForWindowActive(&form)) qFatal("the window did not become active");
}

FormFixture::~FormFixture() = default;

void FormFixture::AnswerModal() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) {
    // Once no modal shows, the window manager gives the activation back to the window.
    if (QApplication::activeWindow() == nullptr) form.activateWindow();
    return;
  }
  // A person answers a modal once it has the keyboard; the next tick looks again.
  if (QApplication::activeWindow() != modal) {
    if (++ticksWaiting_ > 400) qFatal("the modal did not become active within 2 s");
    return;
  }
  ticksWaiting_ = 0;
  if (takeModal) {
    takeModal(*modal);
    return;
  }
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    messages.push_back({box->windowTitle(), box->text()});
    QTest::keyClick(box, Qt::Key_Return);  // OK is its default button
    if (box->isVisible()) qFatal("the message box did not close with Enter");
  } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    dialogTitles.push_back(dialog->windowTitle());
    auto* box = dialog->findChild<QLineEdit*>();
    if (box == nullptr) qFatal("the dialog has no box");
    answerDialog(*dialog, *box);
    if (dialog->isVisible()) dialog->reject();
  } else {
    qFatal("a modal that is no dialog");
  }
}

void FormFixture::WaitForTheWindow() {
  if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; })) {
    qFatal("a modal stayed open");
  }
  // The window manager gives the activation back to the window.
  form.activateWindow();
  if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == &form; })) {
    qFatal("the window did not become active again");
  }
}

void FormFixture::TypePassphrase(const QString& text) {
  TypeInto(passphraseBox, text);
}

void FormFixture::TypeText(const QString& text) {
  TypeInto(textBox, text);
}

// Raw text: toPlainText() would show U+00A0 as a space.
QString FormFixture::Text() const {
  return textBox->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

bool FormFixture::CommandsEnabled() const {
  return encodeButton->isEnabled() && decodeButton->isEnabled();
}

bool FormFixture::CommandsDisabled() const {
  return !encodeButton->isEnabled() && !decodeButton->isEnabled();
}

QLabel* FormFixture::VisibleNote(const QWidget* control) {
  auto* note = form.findChild<QLabel*>(control->objectName() + QStringLiteral("Note"),
                                       Qt::FindDirectChildrenOnly);
  return note != nullptr && note->isVisible() ? note : nullptr;
}

void Paste(QWidget* widget, const QString& text) {
  QApplication::clipboard()->setText(text);
  QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

}  // namespace velorna
