// SPDX-License-Identifier: MIT
// For the programs that drive the Qt window: its controls, and the form made ready for commands.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "qt/main_window.h"

namespace velorna::timing {

struct QtFormControls {
  QLineEdit* passphraseBox;
  QPlainTextEdit* textBox;
  QPushButton* encodeButton;
  QPushButton* decodeButton;
};

// Shows the form with the passphrase "segreto". The first encode asks for it once more: a timer,
// which the dialog's own event loop runs, finds the dialog and answers it as a person would.
inline QtFormControls ReadyForm(TForm1& form) {
  const QtFormControls controls{
      form.findChild<QLineEdit*>(QStringLiteral("CPassphraseBox")),
      form.findChild<QPlainTextEdit*>(QStringLiteral("CStrings")),
      form.findChild<QPushButton*>(QStringLiteral("Button1")),
      form.findChild<QPushButton*>(QStringLiteral("Button2")),
  };
  form.show();
  controls.passphraseBox->setText(QStringLiteral("segreto"));
  auto* answer = new QTimer(&form);
  answer->setInterval(5);
  QObject::connect(answer, &QTimer::timeout, answer, [answer] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    dialog->findChild<QLineEdit*>()->setText(QStringLiteral("segreto"));
    dialog->accept();
    answer->deleteLater();  // asked once per passphrase
  });
  answer->start();
  return controls;
}

}  // namespace velorna::timing
