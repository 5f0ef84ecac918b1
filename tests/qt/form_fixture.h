// SPDX-License-Identifier: MIT
// One open, active main window per test, its controls found by object name. Its modals are
// answered as a person answers them, through their real widgets while they show: a message box is
// read and closed with OK, the second-entry dialog is answered by answerDialog.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

#include "qt/main_window.h"

namespace velorna {

struct RecordedMessage {
  QString title;
  QString text;
};

class FormFixture {
 public:
  FormFixture();
  ~FormFixture();
  FormFixture(const FormFixture&) = delete;
  FormFixture& operator=(const FormFixture&) = delete;

  // The next command's transform fails as an unexpected failure would.
  bool failNextTransform = false;
  TForm1 form;
  QLineEdit* passphraseBox;
  QPlainTextEdit* textBox;
  QPushButton* encodeButton;
  QPushButton* decodeButton;
  QPushButton* clearButton;
  // The message boxes the window showed, in order.
  std::vector<RecordedMessage> messages;
  // The dialogs the window opened, each driven by answerDialog through its real widgets while it
  // shows; one that the answer leaves open is cancelled.
  std::vector<QString> dialogTitles;
  // By default the passphrase is repeated as a careful user would: pasted into the dialog's box,
  // then Enter.
  std::function<void(QDialog& dialog, QLineEdit& box)> answerDialog;
  // When set, every modal is handed to it once it has the keyboard, instead of the answers above.
  std::function<void(QWidget& modal)> takeModal;

  // Keyboard input: characters as typed, "\n" as the Enter key.
  void TypePassphrase(const QString& text);
  void TypeText(const QString& text);
  // The text box's lines as the user sees them, "\n" between blocks.
  QString Text() const;
  bool CommandsEnabled() const;
  bool CommandsDisabled() const;
  // The note the window shows for a control, or null while none shows.
  QLabel* VisibleNote(const QWidget* control);
  // Waits until no modal shows and the window is active again, as after a person's answer.
  void WaitForTheWindow();

 private:
  void AnswerModal();
  QTimer modalWatch_;
  int ticksWaiting_ = 0;
};

// Keyboard input into widget: characters as typed, "\n" as the Enter key.
void TypeInto(QWidget* widget, const QString& text);
// Puts text on the clipboard and presses Ctrl+V in widget.
void Paste(QWidget* widget, const QString& text);

}  // namespace velorna
