// SPDX-License-Identifier: MIT
// A short note about a control, shown without a modal box: a framed label inside the window, by
// the control, wrapped to the window's width, for the eye; and, once announced, the control's
// accessible description, whose change a screen reader tells, for the ear. Both stay until
// ClearNote; a click on the label is told to the caller. The label is a child of the window named
// after the control ("CStringsNote" for "CStrings").
#pragma once

#include <functional>

class QString;
class QWidget;

namespace velorna {

enum class NotePlace {
  kBelow,         // under the control, or over it where the window ends first
  kOverLowerEdge  // on the control's lower edge, for a box tall enough to lend the room
};

void ShowNote(QWidget& control, const QString& text, NotePlace place,
              std::function<void()> clicked);
void ClearNote(QWidget& control);
// Tells a screen reader of the note text on control, each time, the same text twice included.
void AnnounceNote(QWidget& control, const QString& text);

}  // namespace velorna
