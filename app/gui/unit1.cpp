// SPDX-License-Identifier: MIT
#include "app/gui/unit1.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <optional>

#include "app/gui/document_text.h"
#include "app/gui/handler_guard.h"
#include "app/gui/line_transform.h"
#include "app/gui/passphrase_box.h"
#include "app/gui/passphrase_bytes.h"

namespace velorna {
namespace {

// Builds a fixed-size window with a passphrase box, a text box and three buttons, and runs the
// encode and decode commands on it. Both commands share one path, which reads the document,
// transforms its lines under the passphrase and writes the result back; the third button empties
// the document. A change to either box passes that box's length through a rule whose answer sets
// both command buttons, which start disabled.
constexpr QSize kClientSize(389, 313);

// The window was drawn for an 8-point sans-serif at 96 dpi (11 pixels, text height 13). DejaVu
// Sans Condensed matches its widths ("Password" in 46 pixels); the plain face is a few pixels
// wider, enough for the label to run under the passphrase box.
QFont FormFont() {
  // Sized in pixels, not points, because the controls are placed at fixed pixel positions and the
  // text must not grow with the screen's dpi.
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Sans Serif")});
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

QFrame* LoweredBevel(QWidget* parent) {
  auto* bevel = new QFrame(parent);
  bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  return bevel;
}

}  // namespace

// The order matters: the font is set before the labels and buttons that inherit it, and the
// controls exist before their signals are connected.
TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Velorna"));
  setFont(FormFont());
  setFixedSize(kClientSize);
  CreateControls();
  ConnectHandlers();
  CPassphraseBox->setFocus();
  // Centres the fixed size in the screen area left free by panels: in 1920 by 1080 at the origin,
  // the window lands at 766, 384.
  setGeometry(
      QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen()->availableGeometry()));
}

void TForm1::CreateControls() {
  // The bevels come first because later siblings are stacked above earlier ones; created last,
  // they would cover the controls.
  Bevel1 = Place(LoweredBevel(this), "Bevel1", {16, 56, 345, 241});
  Bevel3 = Place(LoweredBevel(this), "Bevel3", {40, 8, 289, 41});

  // The label starts at 64 and the passphrase box at 112, so its text has 48 pixels before the two
  // overlap.
  Label1 = Place(new QLabel(QStringLiteral("Password"), this), "Label1", {64, 21, 46, 13});
  Label1->adjustSize();  // a label is as wide as its text

  Button1 =
      Place(new QPushButton(QStringLiteral("&CODIFICA"), this), "Button1", {32, 264, 145, 25});
  Button1->setEnabled(false);

  CPassphraseBox = Place(new QLineEdit(this), "CPassphraseBox", {112, 16, 201, 21});
  MakePassphraseBox(*CPassphraseBox);

  CStrings = Place(new QPlainTextEdit(this), "CStrings", {24, 64, 329, 177});
  CStrings->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  CStrings->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  CStrings->setTabChangesFocus(true);
  // Wrapping stays off until RunLineCommand first reaches its end and turns it on; the wrap mode
  // below matters from then on.
  CStrings->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Cipher lines have no spaces; wrapped, they must still break at the box's edge.
  CStrings->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

  Button2 =
      Place(new QPushButton(QStringLiteral("&DECODIFICA"), this), "Button2", {200, 264, 145, 25});
  Button2->setEnabled(false);

  Button3 =
      Place(new QPushButton(QStringLiteral("^ Svuota ^"), this), "Button3", {152, 244, 75, 17});

  setTabOrder(CPassphraseBox, CStrings);
  setTabOrder(CStrings, Button1);
  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Button3);
}

// textChanged also fires for edits made by the program, so a command's result or a clearing runs
// CStringsChange just as typing does.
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
  RunLineCommand(Direction::Encode);
}

void TForm1::Button2Click() {
  RunLineCommand(Direction::Decode);
}

// An empty document is left alone, so that a needless click adds no undo step; the focus moves to
// the text box either way.
void TForm1::Button3Click() {
  if (!CStrings->document()->isEmpty()) ReplaceDocumentText(*CStrings->document(), QString());
  CStrings->setFocus();
}

void TForm1::CPassphraseBoxChange() {
  SetCommandButtons(PassphraseRule(static_cast<std::size_t>(CPassphraseBox->text().size())));
}

// For "ab", characterCount() is 3 and the rule gets 2; for an empty document it is 1 and the rule
// gets 0.
void TForm1::CStringsChange() {
  // The count includes the document's closing paragraph separator.
  SetCommandButtons(TextRule(static_cast<std::size_t>(CStrings->document()->characterCount() - 1)));
}

// A refused character throws before the document is edited, so the old text stays whole. A text
// without lines gives no result, and a result equal to the text is not written, so neither adds an
// undo step.
void TForm1::RunLineCommand(Direction direction) {
  CStrings->setLineWrapMode(QPlainTextEdit::NoWrap);
  const QString text = DocumentText(*CStrings->document());
  std::optional<QString> result;
  {
    const PassphraseBytes passphrase(CPassphraseBox->text());
    result = TransformLines(text, passphrase.Bytes(), direction);
  }
  // One edit for the whole text: its change runs the text rule once, and one undo restores it.
  if (result && *result != text) ReplaceDocumentText(*CStrings->document(), *result);
  CStrings->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

// Sets both buttons outright, so the box changed last decides their state.
void TForm1::SetCommandButtons(ButtonStates states) {
  Button1->setEnabled(states.button1Enabled);
  Button2->setEnabled(states.button2Enabled);
}

}  // namespace velorna
