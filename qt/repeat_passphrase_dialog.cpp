// SPDX-License-Identifier: MIT
#include "qt/repeat_passphrase_dialog.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "app/window_messages.h"
#include "qt/passphrase_box.h"
#include "qt/utf16_views.h"

namespace velorna {
namespace {

// The room under the box for its note (the refusal's, wrapped as the note wraps it at the box's
// width at the least), so that the note covers neither the box nor the buttons.
int NoteRoom(const QLineEdit& box) {
  constexpr int kNoteFrameAndMargin = 2 * (1 + 3);
  const QRect text =
      box.fontMetrics().boundingRect(QRect(0, 0, box.minimumWidth() - kNoteFrameAndMargin, 0),
                                     Qt::TextWordWrap, FromView(PassphraseRefusalText()));
  return text.height() + kNoteFrameAndMargin;
}

}  // namespace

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

  auto* buttons = new QDialogButtonBox(this);
  confirm_ = buttons->addButton(FromView(kConfirmCaption), QDialogButtonBox::AcceptRole);
  cancel_ = buttons->addButton(FromView(kCancelCaption), QDialogButtonBox::RejectRole);
  confirm_->setDefault(true);  // drawn as the default; Enter in the box is the form model's
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(box_);
  layout->addSpacing(NoteRoom(*box_));
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  box_->setFocus();
}

QLineEdit& RepeatPassphraseDialog::Box() const {
  return *box_;
}

void RepeatPassphraseDialog::Close(bool confirm) {
  (confirm ? confirm_ : cancel_)->click();
}

void RepeatPassphraseDialog::keyPressEvent(QKeyEvent* event) {
  // The box's keys were the form model's to decide, Enter and Esc included: a key it left to the
  // box and the box passed on closes nothing. Elsewhere (a focused button) QDialog's keys hold.
  if (focusWidget() == box_) {
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace velorna
