// SPDX-License-Identifier: MIT
// Keys as a desktop user expects them on the window's controls.
#pragma once

class QAbstractButton;
class QWidget;

namespace velorna {

// An Alt+letter chord belongs to the access keys: the box never takes its letter as text, even
// while the button that the letter names is disabled and so does not take the chord itself.
void KeepAltChordsOut(QWidget& box);

// Enter and keypad Enter press the focused button, as Space does, and the button's access key
// (Alt+letter) presses it at once, as Enter does.
void PressAtOnce(QAbstractButton& button);

}  // namespace velorna
