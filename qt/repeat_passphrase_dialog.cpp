// SPDX-License-Identifier: MIT
#include "qt/repeat_passphrase_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "app/window_messages.h"
#include "qt/passphrase_box.h"
#include "qt/utf16_views.h"

namespace velorna {
RepeatPassphraseDialog::RepeatPassphraseDialog(QWidget* parent, std::function<void()> refused,
                                               const std::function<void()>& edited)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      box_(new QLineEdit(this)) {
  setObjectName(QStringLiteral("RepeatPassphraseDialog"));
  setWindowTitle(FromView(kRepeatPassphraseTitle));
  setModal(true);

  auto* label = new QLabel(FromView(kRepeatPassphraseLabel), this);
  box_->setObjectName(QStringLiteral("RepeatPassphraseBox"));
  MakePassphraseBox(*box_, std::move(refused));
  connect(box_, &QLineEdit::textChanged, this, edited);
  box_->setMinimumWidth(240);  // wide enough for the title in the frame
  label->setBuddy(box_);       // names the box for screen readers

  // Enter presses the default button, Esc rejects: QDialog's own keys, each at once.
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* confirm =
      buttons->addButton(FromView(kConfirmCaption), QDialogButtonBox::AcceptRole);
  buttons->addButton(FromView(kCancelCaption), QDialogButtonBox::RejectRole);
  confirm->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(box_);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  box_->setFocus();
}

QLineEdit& RepeatPassphraseDialog::Box() const {
  return *box_;
}

}  // namespace velorna
