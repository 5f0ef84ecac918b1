// SPDX-License-Identifier: MIT
// A box's context menu: the toolkit's own, which knows what the box can do at that moment (a
// masked box offers no Cut or Copy), in the form's words, with its undo and redo asked of the form
// model rather than of the box.
#pragma once

#include <functional>

class QLineEdit;
class QMenu;
class QPlainTextEdit;

namespace velorna {

struct EditMenuCalls {
  std::function<void()> undo;
  std::function<void()> redo;
};

// Each menu deletes itself once closed.
QMenu* EditMenu(QLineEdit& box, const EditMenuCalls& calls);
QMenu* EditMenu(QPlainTextEdit& box, const EditMenuCalls& calls);

}  // namespace velorna
