// SPDX-License-Identifier: MIT
#include "qt/document_text.h"

#include <QTextCursor>
#include <QTextDocument>

namespace velorna {
namespace {

// A document appends every text inserted into one store, where the history finds the removed
// texts again, and rebuilds the store from its present text only after an edit made with the
// history off has dropped more than a few tens of kilobytes: cutting the history alone frees
// nothing, and each command on 5 MB of text kept about 24 MB more. This drops a filler of that
// size with the history off, inside one edit block, so that nothing is laid out and nothing
// reaches the history.
void CompactStore(QTextDocument& document) {
  constexpr qsizetype kFillerLength = qsizetype{1} << 18;
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  cursor.movePosition(QTextCursor::End);
  const int end = cursor.position();
  cursor.insertText(QString(kFillerLength, u'x'));
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  cursor.endEditBlock();
}

}  // namespace

void ReplaceDocumentText(QTextDocument& document, const QString& text,
                         const std::function<void()>& whileEmpty) {
  // The history is cut to this edit, so Ctrl+Z still brings back the text as it was before the
  // command, and the texts of earlier commands leave memory.
  if (document.isUndoRedoEnabled()) {
    document.setUndoRedoEnabled(false);
    CompactStore(document);
    document.setUndoRedoEnabled(true);
  }
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.removeSelectedText();
  if (whileEmpty) whileEmpty();
  cursor.insertText(text);
  cursor.endEditBlock();
  // The document merges an insertion typed next to the last one into it, an edit block's last
  // included, unless the document counts as unmodified since: so marked, the typing after the
  // command is a step of its own.
  document.setModified(false);
}

}  // namespace velorna
