// SPDX-License-Identifier: MIT
// The main window Form1: a passphrase box, a text box, and the encode, decode and clear commands.
#pragma once

#include <QWidget>

#include "app/button_rules.h"
#include "app/encode_guard.h"
#include "app/line_codec.h"
#include "app/text_model.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velorna {

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);

 private:
  void CreateControls();
  void ConnectHandlers();

  // Handlers, named control plus event; each runs through the failure guard.
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void CPassphraseBoxChange();
  void CStringsChange();

  bool PassphraseConfirmed();
  void RunLineCommand(Direction direction, const QString& text);
  void ShowRefusal(const UnencodableCharacter& refused);
  void SetCommandButtons(ButtonStates states);

  // The controls, named (and object-named) as on the form, in the form's creation order.
  QFrame* Bevel1 = nullptr;
  QFrame* Bevel3 = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* Button1 = nullptr;
  QLineEdit* CPassphraseBox = nullptr;
  QPlainTextEdit* CStrings = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;

  // Whether the passphrase was repeated since it last changed; no copy of it.
  EncodeGuard encodeGuard_;
};

}  // namespace velorna
