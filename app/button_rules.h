// SPDX-License-Identifier: MIT
// The two rules that enable the command buttons; each looks at one control's text length.
#pragma once

#include <cstddef>

namespace velorna {

struct ButtonStates {
  bool button1Enabled;
  bool button2Enabled;
  bool operator==(const ButtonStates&) const = default;
};

// Passphrase rule: both enabled from 3 characters on.
ButtonStates PassphraseRule(std::size_t length);
// Text rule: both enabled while the text box holds any text.
ButtonStates TextRule(std::size_t length);

}  // namespace velorna
