// SPDX-License-Identifier: MIT
// Writing a text box's whole document as one edit.
#pragma once

#include <QString>

class QTextDocument;

namespace velorna {

// Replaces the whole document in one edit, so that one undo brings the old text back (setPlainText
// and clear() would drop the undo history instead).
void ReplaceDocumentText(QTextDocument& document, const QString& text);

}  // namespace velorna
