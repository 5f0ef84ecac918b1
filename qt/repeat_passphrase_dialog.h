// SPDX-License-Identifier: MIT
// "Ripeti la password": the passphrase asked again before the first encode after it changed, in
// one masked box that follows the passphrase box's own edit rule, so that both texts compare alike.
#pragma once

#include <QDialog>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace velorna {

class RepeatPassphraseDialog : public QDialog {
  Q_OBJECT

 public:
  // refused is told of every edit the box's rule refuses, edited of every change it took.
  RepeatPassphraseDialog(QWidget* parent, std::function<void()> refused,
                         const std::function<void()>& edited);

  // The box, whose text is as its edit rule left it and under which the caller puts its note.
  QLineEdit& Box() const;
  // Closes the dialog exactly as a click on OK (confirm) or Annulla would.
  void Close(bool confirm);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLineEdit* box_;
  QPushButton* confirm_;
  QPushButton* cancel_;
};

}  // namespace velorna
