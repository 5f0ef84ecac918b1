// SPDX-License-Identifier: MIT
// The boxes' context menus: the form's words, no Cut or Copy of the masked passphrase, and undo
// and redo of the box's whole history, as its keys give them.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include "app/window_messages.h"
#include "form_fixture.h"
#include "qt/utf16_views.h"

namespace velorna {
namespace {

// The menu a right click on box opens; a mouse's menu comes to the text box's viewport.
QMenu* OpenMenu(QWidget* box) {
  QWidget* target = box;
  if (auto* text = qobject_cast<QPlainTextEdit*>(box)) target = text->viewport();
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                          target->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(target, &event);
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QAction* Item(QMenu& menu, std::u16string_view caption) {
  for (QAction* action : menu.actions()) {
    if (action->text().section(u'\t', 0, 0) == FromView(caption)) return action;
  }
  return nullptr;
}

// Chooses the item as a click would, and the menu closes.
void Choose(QWidget* box, std::u16string_view caption) {
  QMenu* menu = OpenMenu(box);
  QVERIFY(menu != nullptr);
  QAction* action = Item(*menu, caption);
  QVERIFY(action != nullptr);
  QVERIFY(action->isEnabled());
  menu->close();
  action->trigger();
}

}  // namespace

class EditMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void itemsInTheFormsWords_data();
  void itemsInTheFormsWords();
  void passphraseUndoAndRedo();
  void commandUndoAndRedo();
};

void EditMenuTest::itemsInTheFormsWords_data() {
  QTest::addColumn<bool>("passphrase");
  QTest::addColumn<bool>("cutAndCopy");
  QTest::newRow("passphrase box") << true << false;
  QTest::newRow("text box") << false << true;
}

// All of each box selected: the masked box still offers no Cut or Copy, whose cut would only
// delete.
void EditMenuTest::itemsInTheFormsWords() {
  QFETCH(bool, passphrase);
  QFETCH(bool, cutAndCopy);

  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("segreto"));
  fixture.TypeText(QStringLiteral("abc"));
  QWidget* box = passphrase ? static_cast<QWidget*>(fixture.passphraseBox) : fixture.textBox;
  box->setFocus();
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QMenu* menu = OpenMenu(box);
  QVERIFY(menu != nullptr);
  QStringList items;
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) items << action->text().section(u'\t', 0, 0);
  }
  QStringList expected;
  for (const std::u16string_view item :
       {kUndoItem, kRedoItem, kCutItem, kCopyItem, kPasteItem, kDeleteItem, kSelectAllItem}) {
    expected << FromView(item);
  }
  QCOMPARE(items, expected);
  QCOMPARE(Item(*menu, kCutItem)->isEnabled(), cutAndCopy);
  QCOMPARE(Item(*menu, kCopyItem)->isEnabled(), cutAndCopy);
  QVERIFY(Item(*menu, kUndoItem)->isEnabled());
  QVERIFY(!Item(*menu, kRedoItem)->isEnabled());
  menu->close();
}

// Qt's masked box would undo only by clearing all of it, and never redo; the box undoes and
// redoes each step of its own history (the typing, then the paste), masked throughout.
void EditMenuTest::passphraseUndoAndRedo() {
  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("ab"));
  Paste(fixture.passphraseBox, QStringLiteral("cd"));
  Choose(fixture.passphraseBox, kUndoItem);
  QCOMPARE(fixture.passphraseBox->text(), QStringLiteral("ab"));
  Choose(fixture.passphraseBox, kUndoItem);
  QCOMPARE(fixture.passphraseBox->text(), QString());
  QVERIFY(fixture.CommandsDisabled());
  Choose(fixture.passphraseBox, kRedoItem);
  Choose(fixture.passphraseBox, kRedoItem);
  QCOMPARE(fixture.passphraseBox->text(), QStringLiteral("abcd"));
  QVERIFY(fixture.CommandsEnabled());
  QCOMPARE(fixture.passphraseBox->displayText(), QStringLiteral("####"));
}

void EditMenuTest::commandUndoAndRedo() {
  FormFixture fixture;
  fixture.TypePassphrase(QStringLiteral("segreto"));
  fixture.TypeText(QStringLiteral("abc"));
  QTest::mouseClick(fixture.encodeButton, Qt::LeftButton);
  fixture.WaitForTheWindow();
  QCOMPARE(fixture.Text(), QStringLiteral("jdjw"));
  Choose(fixture.textBox, kUndoItem);
  QCOMPARE(fixture.Text(), QStringLiteral("abc"));
  Choose(fixture.textBox, kRedoItem);
  QCOMPARE(fixture.Text(), QStringLiteral("jdjw"));
}

}  // namespace velorna

QTEST_MAIN(velorna::EditMenuTest)
#include "edit_menu_test.moc"
