// SPDX-License-Identifier: MIT
// A short note about a control, shown without a modal box: a tip just under the control for the
// eye, and the control's accessible description, whose change a screen reader announces, for the
// ear. The description stays until ClearNote, so that a reader can still find it on the control.
#pragma once

class QString;
class QWidget;

namespace velorna {

void ShowNote(QWidget& control, const QString& text);
void ClearNote(QWidget& control);

}  // namespace velorna
