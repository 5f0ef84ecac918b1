// SPDX-License-Identifier: MIT
// A short note about a control, shown without a modal box: a framed label inside the window, by
// the control, wrapped to the window's width, for the eye; and the control's accessible
// description, whose change a screen reader announces, for the ear. Both stay until ClearNote (the
// control's next edit); a click on the label puts it away sooner. The label is a child of the
// window named after the control ("CStringsNote" for "CStrings").
#pragma once

class QString;
class QWidget;

namespace velorna {

enum class NotePlace {
  kBelow,         // under the control, or over it where the window ends first
  kOverLowerEdge  // on the control's lower edge, for a box tall enough to lend the room
};

void ShowNote(QWidget& control, const QString& text, NotePlace place = NotePlace::kBelow);
void ClearNote(QWidget& control);

}  // namespace velorna
