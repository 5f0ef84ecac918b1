// SPDX-License-Identifier: MIT
#include "qt/text_box.h"

#include <QMimeData>
#include <QTextCursor>

namespace velorna {

// Copies the cursor's raw selection, where Qt marks breaks as U+2029 or U+2028, and rewrites only
// those two.
QMimeData* TextBox::createMimeDataFromSelection() const {
  QString text = textCursor().selectedText();
  for (QChar& character : text) {
    if (character == QChar::ParagraphSeparator || character == QChar::LineSeparator) {
      character = u'\n';
    }
  }
  // Made without a parent: the caller takes ownership.
  auto* data = new QMimeData;
  data->setText(text);
  return data;
}

}  // namespace velorna
