// SPDX-License-Identifier: MIT
#include "form_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextDocument>

#include "qt/dialog_hook.h"
#include "qt/handler_guard.h"
#include "qt/program_identity.h"

namespace velorna {
namespace {

template <typename Control>
Control* Find(TForm1& form, const char* name) {
  auto* control = form.findChild<Control*>(QString::fromLatin1(name));
  if (control == nullptr) qFatal("no control named %s", name);
  return control;
}

// QTest maps only ASCII to keys; other characters arrive as a key event carrying just the text,
// as an input method or a layout's dead keys deliver them.
void Type(QWidget* widget, const QString& text) {
  for (const QChar character : text) {
    if (character == u'\n') {
      QTest::keyClick(widget, Qt::Key_Return);
    } else if (character.unicode() < 0x80) {
      QTest::keyClick(widget, character.toLatin1());
    } else {
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character),
                          Qt::NoModifier);
    }
  }
}

}  // namespace

FormFixture::FormFixture()
    : passphraseBox(Find<QLineEdit>(form, "CPassphraseBox")),
      textBox(Find<QPlainTextEdit>(form, "CStrings")),
      encodeButton(Find<QPushButton>(form, "Button1")),
      decodeButton(Find<QPushButton>(form, "Button2")),
      clearButton(Find<QPushButton>(form, "Button3")) {
  SetProgramIdentity();  // as the program has it, for the messages' title
  SetMessageBoxHook([this](QWidget*, const QString& title, const QString& text) {
    messages.push_back({title, text});
  });
  answerDialog = [this](QDialog&, QLineEdit& box) {
    Paste(&box, passphraseBox->text());
    QTest::keyClick(&box, Qt::Key_Return);
  };
  SetDialogHook([this](QDialog& dialog) {
    dialogTitles.push_back(dialog.windowTitle());
    dialog.show();  // as exec() would, without its event loop
    dialog.activateWindow();
    if (!QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; })) {
      qFatal("the dialog did not become active");
    }
    auto* box = dialog.findChild<QLineEdit*>();
    if (box == nullptr) qFatal("the dialog has no box");
    answerDialog(dialog, *box);
    if (dialog.isVisible()) dialog.reject();
    // The window manager gives the activation back to the window.
    form.activateWindow();
    if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == &form; })) {
      qFatal("the window did not become active again");
    }
    return dialog.result();
  });
  form.show();
  form.activateWindow();
  if (!QTest::qWaitForWindowActive(&form)) qFatal("the window did not become active");
}

FormFixture::~FormFixture() {
  SetMessageBoxHook(nullptr);
  SetDialogHook(nullptr);
}

void FormFixture::TypePassphrase(const QString& text) {
  Type(passphraseBox, text);
}

void FormFixture::TypeText(const QString& text) {
  Type(textBox, text);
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
