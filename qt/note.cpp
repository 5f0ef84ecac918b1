// SPDX-License-Identifier: MIT
#include "qt/note.h"

#include <QLabel>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace velorna {
namespace {

// The room kept between the note and the window's edges.
constexpr int kWindowMargin = 4;

// A tip-coloured label that keeps its place through clicks elsewhere (a tool tip hides at the
// next mouse press, which is the click that asked for the note) and tells of a click on itself.
class NoteLabel : public QLabel {
 public:
  using QLabel::QLabel;

  std::function<void()> clicked;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    if (clicked) clicked();
  }
};

QString NoteName(const QWidget& control) {
  return control.objectName() + QStringLiteral("Note");
}

NoteLabel* FindNote(const QWidget& control) {
  const QWidget* window = control.window();
  // Only MakeNote gives a label that name.
  return static_cast<NoteLabel*>(
      window->findChild<QLabel*>(NoteName(control), Qt::FindDirectChildrenOnly));
}

NoteLabel* MakeNote(QWidget& control) {
  auto* note = new NoteLabel(control.window());
  note->setObjectName(NoteName(control));
  note->setTextFormat(Qt::PlainText);
  note->setFrameStyle(QFrame::Box | QFrame::Plain);
  note->setMargin(3);
  note->setAutoFillBackground(true);
  note->setBackgroundRole(QPalette::ToolTipBase);
  note->setForegroundRole(QPalette::ToolTipText);
  return note;
}

// As wide as its text on one line, at most as wide as the window allows, then as tall as the
// wrapped text needs.
QSize WrappedSize(QLabel& note, int widest) {
  note.setWordWrap(false);
  const int width = std::min(note.sizeHint().width(), widest);
  note.setWordWrap(true);
  return {width, note.heightForWidth(width)};
}

QRect NoteGeometry(const QWidget& control, QLabel& note, NotePlace place) {
  const QWidget& window = *control.window();
  const QRect bounds =
      window.rect().adjusted(kWindowMargin, kWindowMargin, -kWindowMargin, -kWindowMargin);
  const QRect anchor(control.mapTo(&window, QPoint(0, 0)), control.size());
  const QSize size = WrappedSize(note, bounds.width());
  int top = 0;
  if (place == NotePlace::kOverLowerEdge) {
    top = anchor.bottom() - kWindowMargin - size.height();
  } else if (anchor.bottom() + 1 + size.height() <= bounds.bottom()) {
    top = anchor.bottom() + 1;
  } else {
    top = anchor.top() - size.height();
  }
  const int left = std::clamp(anchor.left(), bounds.left(), bounds.right() + 1 - size.width());
  top = std::clamp(top, bounds.top(), bounds.bottom() + 1 - size.height());
  return {QPoint(left, top), size};
}

// Qt tells the accessibility bridge of the change itself.
void SetDescription(QWidget& control, const QString& text) {
  control.setAccessibleDescription(text);
}

}  // namespace

void ShowNote(QWidget& control, const QString& text, NotePlace place,
              std::function<void()> clicked) {
  NoteLabel* note = FindNote(control);
  if (note == nullptr) note = MakeNote(control);
  note->clicked = std::move(clicked);
  if (note->isVisible() && note->text() == text)
    return;  // drawn after every action: once is enough
  note->setText(text);
  note->setGeometry(NoteGeometry(control, *note, place));
  note->raise();
  note->show();
}

void ClearNote(QWidget& control) {
  if (QLabel* note = FindNote(control)) note->hide();
  // Every edit ends the note; only the end of one that was there is news to a screen reader.
  if (!control.accessibleDescription().isEmpty()) SetDescription(control, QString());
}

void AnnounceNote(QWidget& control, const QString& text) {
  // Only a change is sent: cleared first, the same note twice in a row is told twice.
  SetDescription(control, QString());
  SetDescription(control, text);
}

}  // namespace velorna
