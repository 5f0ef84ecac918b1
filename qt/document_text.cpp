// SPDX-License-Identifier: MIT
#include "qt/document_text.h"

#include <QTextCursor>
#include <QTextDocument>

namespace velorna {

void ReplaceDocumentText(QTextDocument& document, const QString& text,
                         const std::function<void()>& whileEmpty) {
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.removeSelectedText();
  if (whileEmpty) whileEmpty();
  cursor.insertText(text);
  cursor.endEditBlock();
}

}  // namespace velorna
