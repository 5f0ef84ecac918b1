// SPDX-License-Identifier: MIT
#include "app/gui/document_text.h"

#include <QTextCursor>
#include <QTextDocument>

namespace velorna {

// Selects everything and inserts over it inside one edit block, so that the removal and the
// insertion undo together.
void ReplaceDocumentText(QTextDocument& document, const QString& text) {
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(text);
  cursor.endEditBlock();
}

}  // namespace velorna
