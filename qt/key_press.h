// SPDX-License-Identifier: MIT
// A Qt key event as the form model reads it.
#pragma once

#include "app/form_model.h"

class QKeyEvent;

namespace velorna {

KeyPress ToKeyPress(const QKeyEvent& event, FormControl at);

}  // namespace velorna
