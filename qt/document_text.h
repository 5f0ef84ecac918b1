// SPDX-License-Identifier: MIT
// Writing a text box's whole document as one edit.
#pragma once

#include <QString>
#include <functional>

class QTextDocument;

namespace velorna {

// Replaces the whole document in one edit, so that one undo brings the old text back (setPlainText
// and clear() would drop the undo history instead). The edits before it leave the history, which
// holds this edit alone: memory stays bounded by the old and the new text. What is typed next is an
// edit of its own.
// whileEmpty runs between taking the old text out and putting the new one in: a change of layout
// there costs nothing, where over a long text it would lay all of it out once more.
void ReplaceDocumentText(QTextDocument& document, const QString& text,
                         const std::function<void()>& whileEmpty = {});

}  // namespace velorna
