// SPDX-License-Identifier: MIT
// "Ripeti la password": the passphrase asked again before the first encode after it changed, in
// one masked box that follows the passphrase box's own edit rule, so that both texts compare alike.
#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;

namespace velorna {

class RepeatPassphraseDialog : public QDialog {
  Q_OBJECT

 public:
  // refused is told of every edit the box's rule refuses, edited of every change it took.
  RepeatPassphraseDialog(QWidget* parent, std::function<void()> refused,
                         const std::function<void()>& edited);

  // The box, whose text is as its edit rule left it and under which the caller puts its note.
  QLineEdit& Box() const;

 private:
  QLineEdit* box_;
};

}  // namespace velorna
