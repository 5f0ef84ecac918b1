// SPDX-License-Identifier: MIT
// One open, active main window per test, its controls found by object name, and the failure
// messages recorded instead of shown.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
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

  TForm1 form;
  QLineEdit* passphraseBox;
  QPlainTextEdit* textBox;
  QPushButton* encodeButton;
  QPushButton* decodeButton;
  QPushButton* clearButton;
  std::vector<RecordedMessage> messages;
  // The dialogs the window opened, each driven by answerDialog through its real widgets while it
  // shows; one that the answer leaves open is cancelled.
  std::vector<QString> dialogTitles;
  // By default the passphrase is repeated as a careful user would: pasted into the dialog's box,
  // then Enter.
  std::function<void(QDialog& dialog, QLineEdit& box)> answerDialog;

  // Keyboard input: characters as typed, "\n" as the Enter key.
  void TypePassphrase(const QString& text);
  void TypeText(const QString& text);
  // The text box's lines as the user sees them, "\n" between blocks.
  QString Text() const;
  bool CommandsEnabled() const;
  bool CommandsDisabled() const;
  // The note the window shows for a control, or null while none shows.
  QLabel* VisibleNote(const QWidget* control);
};

// Puts text on the clipboard and presses Ctrl+V in widget.
void Paste(QWidget* widget, const QString& text);

}  // namespace velorna
