// SPDX-License-Identifier: MIT
#include "qt/main_window.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <optional>
#include <utility>

#include "app/window_messages.h"
#include "qt/document_text.h"
#include "qt/edit_menu.h"
#include "qt/key_press.h"
#include "qt/note.h"
#include "qt/passphrase_box.h"
#include "qt/repeat_passphrase_dialog.h"
#include "qt/text_box.h"
#include "qt/utf16_views.h"

namespace velorna {
namespace {

constexpr QSize kClientSize(389, 313);

// The window was drawn for an 8-point sans-serif at 96 dpi (11 pixels, text height 13). DejaVu
// Sans Condensed matches its widths ("Password" in 46 pixels); the plain face is a few pixels
// wider, enough for the label to run under the passphrase box. Decoded control bytes show as
// control pictures, which DejaVu lacks: Symbola draws them, asked for by name rather than left
// to whatever the system's fallback finds.
QFont FormFont() {
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Symbola"),
                    QStringLiteral("Sans Serif")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

template <typename Control>
Control* Place(Control* control, const char* name, const QRect& geometry) {
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(geometry);
  return control;
}

// Marks a widget that only draws (the bevels): a screen reader has nothing to say about it.
constexpr char kDecoration[] = "velornaDecoration";

// A plain widget reads as a "client" area to screen readers; the form is the program's window.
// Its children are the controls, without the bevels.
class FormAccessible : public QAccessibleWidget {
 public:
  explicit FormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

  int childCount() const override { return static_cast<int>(Controls().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> controls = Controls();
    if (index < 0 || index >= controls.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(controls[index]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr || !child->object() || !child->object()->isWidgetType()) return -1;
    return static_cast<int>(Controls().indexOf(static_cast<QWidget*>(child->object())));
  }

 private:
  QList<QWidget*> Controls() const {
    QList<QWidget*> controls;
    for (QWidget* child : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!child->isWindow() && !child->property(kDecoration).toBool()) controls.append(child);
    }
    return controls;
  }
};

QAccessibleInterface* FormAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String(TForm1::staticMetaObject.className()) && object->isWidgetType()) {
    return new FormAccessible(static_cast<QWidget*>(object));
  }
  return nullptr;
}

// How each wrapping of the model looks in a QPlainTextEdit.
void SetWrap(QPlainTextEdit& box, TextWrap wrap) {
  if (wrap == TextWrap::kOff) {
    box.setLineWrapMode(QPlainTextEdit::NoWrap);
    return;
  }
  const QTextOption::WrapMode mode = wrap == TextWrap::kAnywhere
                                         ? QTextOption::WrapAnywhere
                                         : QTextOption::WrapAtWordBoundaryOrAnywhere;
  // Setting a mode lays the whole text out again, even when it does not change.
  if (box.wordWrapMode() != mode) box.setWordWrapMode(mode);
  box.setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

// Draws a box's note as the state has it: shown with its text, or none.
void DrawNote(QWidget& control, const std::optional<std::u16string>& note, NotePlace place,
              std::function<void()> clicked) {
  if (note) {
    ShowNote(control, FromView(*note), place, std::move(clicked));
  } else {
    ClearNote(control);
  }
}

QFrame* LoweredBevel(QWidget* parent) {
  auto* bevel = new QFrame(parent);
  bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  bevel->setProperty(kDecoration, true);
  return bevel;
}

}  // namespace

TForm1::TForm1(QWidget* parent, TransformFunction transform)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      transform_(std::move(transform)) {
  [[maybe_unused]] static const bool accessibleInstalled =
      (QAccessible::installFactory(FormAccessibleFactory), true);  // once per program
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(FromView(kProgramTitle));
  setFont(FormFont());
  setWindowIcon(QIcon(QStringLiteral(":/velorna.svg")));
  setFixedSize(kClientSize);
  CreateControls();
  ConnectHandlers();
  Handle([this] { return model_.Opened(); });
  setGeometry(
      QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen()->availableGeometry()));
}

void TForm1::CreateControls() {
  Bevel1 = Place(LoweredBevel(this), "Bevel1", {16, 56, 345, 241});
  Bevel3 = Place(LoweredBevel(this), "Bevel3", {40, 8, 289, 41});

  Label1 = Place(new QLabel(FromView(kPassphraseLabel), this), "Label1", {64, 21, 46, 13});
  Label1->adjustSize();  // a label is as wide as its text

  Button1 = Place(new QPushButton(FromView(kEncodeCaption), this), "Button1", {32, 264, 145, 25});

  CPassphraseBox = Place(new QLineEdit(this), "CPassphraseBox", {112, 16, 201, 21});
  MakePassphraseBox(*CPassphraseBox,
                    [this] { Handle([this] { return model_.PassphraseRefused(); }); });
  Label1->setBuddy(CPassphraseBox);  // names the box for screen readers

  CStrings = Place(new TextBox(this), "CStrings", {24, 64, 329, 177});
  CStrings->setAccessibleName(FromView(kTextBoxName));
  CStrings->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  CStrings->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  CStrings->setTabChangesFocus(true);
  CStrings->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

  Button2 = Place(new QPushButton(FromView(kDecodeCaption), this), "Button2", {200, 264, 145, 25});

  Button3 = Place(new QPushButton(FromView(kClearCaption), this), "Button3", {152, 244, 75, 17});
  Button3->setAccessibleName(FromView(kClearName));

  // Every key reaches the model before its control, Tab included; and so does every context menu
  // (a mouse's comes to the text box's viewport).
  for (const FormControl control : kTabOrder) Control(control)->installEventFilter(this);
  CStrings->viewport()->installEventFilter(this);
}

void TForm1::ConnectHandlers() {
  connect(Button1, &QPushButton::clicked, this,
          [this] { Handle([this] { return model_.Pressed(Command::kEncode); }); });
  connect(Button2, &QPushButton::clicked, this,
          [this] { Handle([this] { return model_.Pressed(Command::kDecode); }); });
  connect(Button3, &QPushButton::clicked, this,
          [this] { Handle([this] { return model_.Pressed(Command::kClear); }); });
  connect(CPassphraseBox, &QLineEdit::textChanged, this, [this] {
    Handle([this] {
      return model_.PassphraseEdited(static_cast<std::size_t>(CPassphraseBox->text().size()));
    });
  });
  // The count includes the document's closing paragraph separator.
  connect(CStrings, &QPlainTextEdit::textChanged, this, [this] {
    // The model's own text is no edit of the user's: told back, it would end the note it brings.
    if (writingText_) return;
    Handle([this] {
      return model_.TextEdited(
          static_cast<std::size_t>(CStrings->document()->characterCount() - 1));
    });
  });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ContextMenu) {
    const QPoint at = static_cast<QContextMenuEvent*>(event)->globalPos();
    if (watched == CPassphraseBox) {
      EditMenu(*CPassphraseBox, HistoryCalls(FormBox::kPassphraseBox))->popup(at);
      return true;
    }
    if (watched == CStrings || watched == CStrings->viewport()) {
      EditMenu(*CStrings, HistoryCalls(FormBox::kTextBox))->popup(at);
      return true;
    }
  }
  if (watched == CStrings->viewport()) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::FocusIn) {
    // However it came (a click, the window activated again, the model's own move), the model
    // hears where the focus is.
    for (const FormControl control : kTabOrder) {
      if (Control(control) == watched)
        Handle([this, control] { return model_.FocusMoved(control); });
    }
    return QWidget::eventFilter(watched, event);
  }
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
    return QWidget::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  // A chord comes as a key press rather than as Qt's shortcut (the buttons' access keys among
  // them), so that the model sees it first.
  if (event->type() == QEvent::ShortcutOverride) {
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) event->accept();
    return false;
  }
  bool taken = false;
  if (secondEntry_ != nullptr && watched == &secondEntry_->Box()) {
    Handle([&] {
      FormOutcome outcome = model_.SecondEntryKeyPressed(ToKeyPress(*key, FormControl{}));
      taken = outcome.keyTaken;
      return outcome;
    });
    return taken;
  }
  FormControl at = FormControl::kPassphraseBox;
  for (const FormControl control : kTabOrder) {
    if (Control(control) == watched) at = control;
  }
  const KeyPress press = ToKeyPress(*key, at);
  // The focus the model moves by a key is drawn as keyboard focus (a button's focus frame), as
  // after Qt's own Tab; what it selects is the model's alone.
  if (press.key == KeyPress::Key::kTab) setAttribute(Qt::WA_KeyboardFocusChange);
  Handle([&] {
    FormOutcome outcome = model_.KeyPressed(press);
    taken = outcome.keyTaken;
    return outcome;
  });
  return taken;
}

EditMenuCalls TForm1::HistoryCalls(FormBox box) {
  return {[this, box] { Handle([this, box] { return model_.UndoAsked(box); }); },
          [this, box] { Handle([this, box] { return model_.RedoAsked(box); }); }};
}

template <typename Action>
void TForm1::Handle(Action action) {
  // No exception may unwind through Qt's event loop.
  try {
    Apply(model_.Settle(action(), [this](Direction direction) {
      return transform_(ViewOf(CStrings->document()->toRawText()), ViewOf(CPassphraseBox->text()),
                        direction);
    }));
  } catch (...) {
    Apply(model_.Failed());
  }
}

void TForm1::Apply(const FormOutcome& outcome) {
  ApplyText(outcome);
  Draw(outcome.state);
  if (outcome.history != FormOutcome::History::kNone) {
    const bool undo = outcome.history == FormOutcome::History::kUndo;
    if (outcome.historyBox == FormBox::kPassphraseBox) {
      undo ? UndoPassphrase(*CPassphraseBox) : RedoPassphrase(*CPassphraseBox);
    } else {
      undo ? CStrings->undo() : CStrings->redo();
    }
  }
  if (outcome.typeLineBreak) {
    // As QPlainTextEdit types it for Shift+Enter: a line break within the paragraph, typed.
    CStrings->insertPlainText(QString(QChar::LineSeparator));
    CStrings->ensureCursorVisible();
  }
  if (outcome.selection) ApplySelection(*outcome.selection);
  // Told as no particular reason, so that a box selects nothing of its own on taking it.
  if (outcome.focus) Control(*outcome.focus)->setFocus(Qt::OtherFocusReason);
  if (outcome.beep) Beep();
  if (outcome.announce) Announce(*outcome.announce, outcome.state);
  if (secondEntry_ != nullptr) {
    if (outcome.closeSecondEntry != FormOutcome::DialogClose::kNone) {
      secondEntry_->Close(outcome.closeSecondEntry == FormOutcome::DialogClose::kConfirm);
    } else if (!outcome.state.secondEntryOpen) {
      secondEntry_->reject();  // the model let it go (a failure): no answer is wanted
    }
  }
  if (outcome.message) {
    QMessageBox::critical(this, FromView(kProgramTitle), FromView(*outcome.message));
  }
  if (outcome.askSecondEntry) AskSecondEntry();
}

void TForm1::Draw(const WindowState& state) {
  Button1->setEnabled(state.buttons.button1Enabled);
  Button2->setEnabled(state.buttons.button2Enabled);
  DrawNote(*CPassphraseBox, state.passphraseNote, NotePlace::kBelow,
           [this] { Handle([this] { return model_.NoteClicked(FormBox::kPassphraseBox); }); });
  DrawNote(*CStrings, state.textNote, NotePlace::kOverLowerEdge,
           [this] { Handle([this] { return model_.NoteClicked(FormBox::kTextBox); }); });
  if (secondEntry_ != nullptr) {
    DrawNote(secondEntry_->Box(), state.secondEntryNote, NotePlace::kBelow,
             [this] { Handle([this] { return model_.SecondEntryNoteClicked(); }); });
  }
}

// Told on the control whose note has the text, the open dialog's first: a screen reader reads a
// control's description as the note about it.
void TForm1::Announce(const std::u16string& text, const WindowState& state) {
  QWidget* control = this;
  if (secondEntry_ != nullptr && state.secondEntryNote == text) {
    control = &secondEntry_->Box();
  } else if (state.passphraseNote == text) {
    control = CPassphraseBox;
  } else if (state.textNote == text) {
    control = CStrings;
  }
  AnnounceNote(*control, FromView(text));
  emit announced(control);
}

void TForm1::Beep() {
  QApplication::beep();
  emit beeped();
}

// The commands work on lines, never on display rows, so the text is read as it is (toRawText keeps
// U+00A0 and the separators); the box's wrapping changes while it is empty: each layout of a long
// line costs seconds.
void TForm1::ApplyText(const FormOutcome& outcome) {
  if (outcome.text) {
    const QScopedValueRollback writing(writingText_, true);
    ReplaceDocumentText(*CStrings->document(), FromView(*outcome.text), [this, &outcome] {
      if (outcome.wrap) SetWrap(*CStrings, *outcome.wrap);
    });
  } else if (outcome.wrap) {
    SetWrap(*CStrings, *outcome.wrap);
  }
}

void TForm1::ApplySelection(const Selection& selection) {
  const int start = static_cast<int>(selection.start);
  const int length = static_cast<int>(selection.length);
  if (selection.box == FormBox::kPassphraseBox) {
    CPassphraseBox->setSelection(start, length);
    return;
  }
  QTextCursor cursor(CStrings->document());
  cursor.setPosition(start);
  cursor.setPosition(start + length, QTextCursor::KeepAnchor);
  CStrings->setTextCursor(cursor);
}

void TForm1::AskSecondEntry() {
  RepeatPassphraseDialog dialog(
      this, [this] { Handle([this] { return model_.SecondEntryRefused(); }); },
      [this] { Handle([this] { return model_.SecondEntryEdited(); }); });
  secondEntry_ = &dialog;
  dialog.Box().installEventFilter(this);  // its keys reach the model before the box
  const int answer = dialog.exec();
  secondEntry_ = nullptr;
  if (answer == QDialog::Accepted) {
    const QString repeated = dialog.Box().text();
    Handle([&] {
      return model_.SecondEntryAnswered(ViewOf(CPassphraseBox->text()), ViewOf(repeated));
    });
  } else {
    Handle([this] { return model_.SecondEntryCancelled(); });
  }
}

QWidget* TForm1::Control(FormControl control) const {
  switch (control) {
    case FormControl::kPassphraseBox:
      return CPassphraseBox;
    case FormControl::kTextBox:
      return CStrings;
    case FormControl::kEncodeButton:
      return Button1;
    case FormControl::kDecodeButton:
      return Button2;
    case FormControl::kClearButton:
      break;
  }
  return Button3;
}

}  // namespace velorna
