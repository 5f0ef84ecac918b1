// SPDX-License-Identifier: MIT
// For the programs that drive the Qt window: its controls, and the form made ready for commands.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "qt/dialog_hook.h"
#include "qt/main_window.h"

namespace velorna::timing {

struct QtFormControls {
  QLineEdit* passphraseBox;
  QPlainTextEdit* textBox;
  QPushButton* encodeButton;
  QPushButton* decodeButton;
};

// Shows the form with the passphrase "segreto". The first encode asks for it once more: it is
// repeated right, without a dialog whose event loop would wait for a person.
inline QtFormControls ReadyForm(TForm1& form) {
  const QtFormControls controls{
      form.findChild<QLineEdit*>(QStringLiteral("CPassphraseBox")),
      form.findChild<QPlainTextEdit*>(QStringLiteral("CStrings")),
      form.findChild<QPushButton*>(QStringLiteral("Button1")),
      form.findChild<QPushButton*>(QStringLiteral("Button2")),
  };
  form.show();
  controls.passphraseBox->setText(QStringLiteral("segreto"));
  SetDialogHook([](QDialog& dialog) {
    dialog.findChild<QLineEdit*>()->setText(QStringLiteral("segreto"));
    return int(QDialog::Accepted);
  });
  return controls;
}

}  // namespace velorna::timing
