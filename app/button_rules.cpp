// SPDX-License-Identifier: MIT
#include "app/button_rules.h"

namespace velorna {

namespace {
constexpr std::size_t kMinPassphraseLength = 3;
}

ButtonStates PassphraseRule(std::size_t length) {
  const bool enabled = length >= kMinPassphraseLength;
  return {enabled, enabled};
}

// FormModel keeps either rule's result in the same buttons, so the rule run last decides; they are
// never combined.
ButtonStates TextRule(std::size_t length) {
  const bool enabled = length != 0;
  return {enabled, enabled};
}

}  // namespace velorna
