// SPDX-License-Identifier: MIT
// The text box CStrings: a plain-text edit whose copies carry the text's own characters.
#pragma once

#include <QPlainTextEdit>

namespace velorna {

class TextBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  // Qt's plain-text copy turns a no-break space into a space, which is another byte to the cipher;
  // this one keeps every character and gives each line break as "\n".
  QMimeData* createMimeDataFromSelection() const override;
};

}  // namespace velorna
