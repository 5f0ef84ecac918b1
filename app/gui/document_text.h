// SPDX-License-Identifier: MIT
// Reading and writing a text box's whole document as one string.
#pragma once

#include <QString>

class QTextDocument;

namespace velorna {

// The document's characters with every line break as "\n". Unlike QTextDocument::toPlainText it
// keeps U+00A0 as it is, since that is a byte of its own to the cipher.
QString DocumentText(const QTextDocument& document);

// Replaces the whole document in one edit, so that one undo brings the old text back (setPlainText
// and clear() would drop the undo history instead).
void ReplaceDocumentText(QTextDocument& document, const QString& text);

}  // namespace velorna
