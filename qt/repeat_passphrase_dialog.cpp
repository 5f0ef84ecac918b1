// SPDX-License-Identifier: MIT
#include "qt/repeat_passphrase_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/window_messages.h"
#include "qt/note.h"
#include "qt/passphrase_box.h"
#include "qt/utf16_views.h"

namespace velorna {
RepeatPassphraseDialog::RepeatPassphraseDialog(QWidget* parent,
                                               const std::function<void(QLineEdit& box)>& refused)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      box_(new QLineEdit(this)) {
  setObjectName(QStringLiteral("RepeatPassphraseDialog"));
  setWindowTitle(FromView(kRepeatPassphraseTitle));
  setModal(true);

  auto* label = new QLabel(FromView(kRepeatPassphraseLabel), this);
  box_->setObjectName(QStringLiteral("RepeatPassphraseBox"));
  MakePassphraseBox(*box_, [this, refused] { refused(*box_); });
  // As under the window's passphrase box, the box's next edit ends a refusal's note.
  connect(box_, &QLineEdit::textChanged, this, [this] { ClearNote(*box_); });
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

QString RepeatPassphraseDialog::Text() const {
  return box_->text();
}

}  // namespace velorna
