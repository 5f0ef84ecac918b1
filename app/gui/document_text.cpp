// SPDX-License-Identifier: MIT
#include "app/gui/document_text.h"

#include <QTextCursor>
#include <QTextDocument>

namespace velorna {

QString DocumentText(const QTextDocument& document) {
  QString text = document.toRawText();
  // Blocks are separated by U+2029; Shift+Enter puts a U+2028 inside a block, which shows as a
  // line break too, so both end a line.
  for (QChar& character : text) {
    if (character == QChar::ParagraphSeparator || character == QChar::LineSeparator) {
      character = u'\n';
    }
  }
  return text;
}

void ReplaceDocumentText(QTextDocument& document, const QString& text) {
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(text);
  cursor.endEditBlock();
}

}  // namespace velorna
