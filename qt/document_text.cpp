// SPDX-License-Identifier: MIT
#include "qt/document_text.h"

#include <QTextCursor>
#include <QTextDocument>

namespace velorna {

void ReplaceDocumentText(QTextDocument& document, const QString& text,
                         const std::function<void()>& whileEmpty) {
  // A document keeps every text its history can bring back, and drops them only when the history
  // goes: each command on 5 MB of text would keep about 50 MB more. The history is cut to this
  // edit, so Ctrl+Z still brings back the text as it was before the command.
  if (document.isUndoRedoEnabled()) {
    document.setUndoRedoEnabled(false);
    document.setUndoRedoEnabled(true);
  }
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.removeSelectedText();
  if (whileEmpty) whileEmpty();
  cursor.insertText(text);
  cursor.endEditBlock();
}

}  // namespace velorna
