// SPDX-License-Identifier: MIT
#include "qt/edit_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <string_view>

#include "app/window_messages.h"
#include "qt/passphrase_box.h"
#include "qt/utf16_views.h"

namespace velorna {
namespace {

// Qt's items as its own (translated) texts name them, and the form's caption for each.
struct Item {
  const char* qtText;
  std::u16string_view caption;
};

constexpr Item kItems[] = {
    {"&Undo", kUndoItem},           {"&Redo", kRedoItem},   {"Cu&t", kCutItem},
    {"&Copy", kCopyItem},           {"&Paste", kPasteItem}, {"Delete", kDeleteItem},
    {"Select All", kSelectAllItem},
};

// An item of the same look in the standard one's place, whose only call is call: the standard
// item would undo in the box itself.
void Replace(QMenu& menu, QAction& standard, bool enabled, const std::function<void()>& call) {
  auto* action = new QAction(standard.icon(), standard.text(), &menu);
  action->setEnabled(enabled);
  QObject::connect(action, &QAction::triggered, &menu, call);
  menu.insertAction(&standard, action);
  menu.removeAction(&standard);
}

// context: the class whose texts Qt's menu took; canUndo and canRedo: the box's history.
QMenu* InFormWords(QMenu* menu, const char* context, const EditMenuCalls& calls, bool canUndo,
                   bool canRedo) {
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (QAction* action : menu->actions()) {
    const QString text = action->text();
    const qsizetype tab = text.indexOf(u'\t');  // the shortcut's text follows a tab
    for (const Item& item : kItems) {
      if (text.left(tab) != QCoreApplication::translate(context, item.qtText)) continue;
      action->setText(FromView(item.caption) + (tab < 0 ? QString() : text.mid(tab)));
      if (item.caption == kUndoItem) Replace(*menu, *action, canUndo, calls.undo);
      if (item.caption == kRedoItem) Replace(*menu, *action, canRedo, calls.redo);
      break;
    }
  }
  return menu;
}

}  // namespace

QMenu* EditMenu(QLineEdit& box, const EditMenuCalls& calls) {
  return InFormWords(box.createStandardContextMenu(), "QLineEdit", calls, PassphraseCanUndo(box),
                     PassphraseCanRedo(box));
}

QMenu* EditMenu(QPlainTextEdit& box, const EditMenuCalls& calls) {
  return InFormWords(box.createStandardContextMenu(), "QWidgetTextControl", calls,
                     box.document()->isUndoAvailable(), box.document()->isRedoAvailable());
}

}  // namespace velorna
