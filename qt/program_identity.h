// SPDX-License-Identifier: MIT
// Who the program says it is: the name that titles its messages, its version, its desktop entry.
#pragma once

namespace velorna {

// Sets them on the application; call before the application object is made, as the program and
// the window's tests do.
void SetProgramIdentity();

}  // namespace velorna
