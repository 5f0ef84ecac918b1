// SPDX-License-Identifier: MIT
#include "qt/main_window.h"

#include <QAccessibleWidget>
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <optional>
#include <string>
#include <string_view>

#include "app/cipher_text_check.h"
#include "app/passphrase_key.h"
#include "app/text_model.h"
#include "app/transform_lines.h"
#include "app/window_messages.h"
#include "qt/dialog_hook.h"
#include "qt/document_text.h"
#include "qt/handler_guard.h"
#include "qt/keyboard_rules.h"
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

QFrame* LoweredBevel(QWidget* parent) {
  auto* bevel = new QFrame(parent);
  bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  bevel->setProperty(kDecoration, true);
  return bevel;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  [[maybe_unused]] static const bool accessibleInstalled =
      (QAccessible::installFactory(FormAccessibleFactory), true);  // once per program
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(FromView(kProgramTitle));
  setFont(FormFont());
  setWindowIcon(QIcon(QStringLiteral(":/velorna.svg")));
  setFixedSize(kClientSize);
  CreateControls();
  ConnectHandlers();
  CPassphraseBox->setFocus();
  setGeometry(
      QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen()->availableGeometry()));
}

void TForm1::CreateControls() {
  Bevel1 = Place(LoweredBevel(this), "Bevel1", {16, 56, 345, 241});
  Bevel3 = Place(LoweredBevel(this), "Bevel3", {40, 8, 289, 41});

  Label1 = Place(new QLabel(QStringLiteral("Password"), this), "Label1", {64, 21, 46, 13});
  Label1->adjustSize();  // a label is as wide as its text

  Button1 =
      Place(new QPushButton(QStringLiteral("&CODIFICA"), this), "Button1", {32, 264, 145, 25});
  Button1->setEnabled(false);

  CPassphraseBox = Place(new QLineEdit(this), "CPassphraseBox", {112, 16, 201, 21});
  MakePassphraseBox(*CPassphraseBox);
  Label1->setBuddy(CPassphraseBox);  // names the box for screen readers

  CStrings = Place(new TextBox(this), "CStrings", {24, 64, 329, 177});
  CStrings->setAccessibleName(QStringLiteral("Testo"));
  CStrings->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  CStrings->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  CStrings->setTabChangesFocus(true);
  CStrings->setLineWrapMode(QPlainTextEdit::NoWrap);
  CStrings->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

  Button2 =
      Place(new QPushButton(QStringLiteral("&DECODIFICA"), this), "Button2", {200, 264, 145, 25});
  Button2->setEnabled(false);

  Button3 =
      Place(new QPushButton(QStringLiteral("^ Svuota ^"), this), "Button3", {152, 244, 75, 17});
  Button3->setAccessibleName(QStringLiteral("Svuota"));  // the carets are drawing, not words

  for (QWidget* box : {static_cast<QWidget*>(CPassphraseBox), static_cast<QWidget*>(CStrings)}) {
    KeepAltChordsOut(*box);
  }
  for (QPushButton* button : {Button1, Button2, Button3}) PressAtOnce(*button);

  setTabOrder(CPassphraseBox, CStrings);
  setTabOrder(CStrings, Button1);
  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Button3);
}

void TForm1::ConnectHandlers() {
  connect(Button1, &QPushButton::clicked, this, Guarded(this, [this] { Button1Click(); }));
  connect(Button2, &QPushButton::clicked, this, Guarded(this, [this] { Button2Click(); }));
  connect(Button3, &QPushButton::clicked, this, Guarded(this, [this] { Button3Click(); }));
  connect(CPassphraseBox, &QLineEdit::textChanged, this,
          Guarded(this, [this] { CPassphraseBoxChange(); }));
  connect(CStrings, &QPlainTextEdit::textChanged, this,
          Guarded(this, [this] { CStringsChange(); }));
}

void TForm1::Button1Click() {
  switch (encodeGuard_.Next(static_cast<std::size_t>(CPassphraseBox->text().size()))) {
    case EncodeStep::kRefuseEmptyPassphrase:
      CPassphraseBox->setFocus();
      ShowFailure(this, FromView(kEmptyPassphraseText));
      return;
    case EncodeStep::kAskAgain:
      if (!PassphraseConfirmed()) return;
      break;
    case EncodeStep::kEncode:
      break;
  }
  RunLineCommand(Direction::Encode, CStrings->document()->toRawText());
}

void TForm1::Button2Click() {
  const QString text = CStrings->document()->toRawText();
  RunLineCommand(Direction::Decode, text);
  if (const MalformedLines malformed = FindMalformedLines(ViewOf(text)); malformed.count != 0) {
    // Ctrl+Z, which the note offers, works where the focus is: in the text box.
    CStrings->setFocus();
    // Under the text box the note would hide the buttons; the decoded text it covers is suspect.
    ShowNote(*CStrings, QString::fromStdU16String(MalformedLinesText(malformed)),
             NotePlace::kOverLowerEdge);
  }
}

// Asks for the passphrase again; a cancel changes nothing, a mismatch says so and changes nothing.
bool TForm1::PassphraseConfirmed() {
  RepeatPassphraseDialog dialog(this);
  if (RunModal(dialog) != QDialog::Accepted) return false;
  if (encodeGuard_.Confirm(ViewOf(CPassphraseBox->text()), ViewOf(dialog.Text()))) return true;
  CPassphraseBox->setFocus();
  CPassphraseBox->selectAll();
  ShowFailure(this, FromView(kPassphraseMismatchText));
  return false;
}

void TForm1::Button3Click() {
  if (!CStrings->document()->isEmpty()) ReplaceDocumentText(*CStrings->document(), QString());
  CStrings->setFocus();
}

void TForm1::CPassphraseBoxChange() {
  encodeGuard_.PassphraseChanged();
  ClearNote(*CPassphraseBox);
  SetCommandButtons(PassphraseRule(static_cast<std::size_t>(CPassphraseBox->text().size())));
}

void TForm1::CStringsChange() {
  ClearNote(*CStrings);
  // The count includes the document's closing paragraph separator.
  SetCommandButtons(TextRule(static_cast<std::size_t>(CStrings->document()->characterCount() - 1)));
}

// The commands work on lines, never on display rows, so the text is read as it is (toRawText keeps
// U+00A0 and the separators); the box's wrapping changes once, below, while it is empty: each
// layout of a long line costs seconds.
void TForm1::RunLineCommand(Direction direction, const QString& text) {
  std::optional<std::u16string> result;
  try {
    result = TransformLines(ViewOf(text), PassphraseKey(ViewOf(CPassphraseBox->text())), direction);
  } catch (const ETextModel& refusal) {
    if (!refusal.Unencodable()) throw;
    ShowRefusal(*refusal.Unencodable());
    return;
  }
  // Cipher lines are one long word of Base64, whose "/" and "+" would invite breaks: they break
  // at the box's edge. Plain text breaks between words.
  const auto wrapAfter = [this, direction] {
    const QTextOption::WrapMode words = direction == Direction::Encode
                                            ? QTextOption::WrapAnywhere
                                            : QTextOption::WrapAtWordBoundaryOrAnywhere;
    // Setting a mode lays the whole text out again, even when it does not change.
    if (CStrings->wordWrapMode() != words) CStrings->setWordWrapMode(words);
    CStrings->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  };
  // One edit for the whole text: its change runs the text rule once, and one undo restores it.
  if (result && QStringView(*result) != text) {
    ReplaceDocumentText(*CStrings->document(), QString::fromStdU16String(*result), wrapAfter);
  } else {
    wrapAfter();
  }
}

void TForm1::ShowRefusal(const UnencodableCharacter& refused) {
  // The character is selected first, so that it is in view beside the message.
  QTextCursor cursor(CStrings->document());
  cursor.setPosition(static_cast<int>(refused.offset));
  cursor.setPosition(static_cast<int>(refused.offset + refused.length), QTextCursor::KeepAnchor);
  CStrings->setTextCursor(cursor);
  CStrings->setFocus();
  ShowFailure(this, QString::fromStdU16String(LineRefusalText(refused)));
}

void TForm1::SetCommandButtons(ButtonStates states) {
  Button1->setEnabled(states.button1Enabled);
  Button2->setEnabled(states.button2Enabled);
}

}  // namespace velorna
