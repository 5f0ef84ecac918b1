// SPDX-License-Identifier: MIT
#include "app/encode_guard.h"

namespace velorna {

EncodeStep EncodeGuard::Next(std::size_t passphraseLength) const {
  if (passphraseLength == 0) return EncodeStep::kRefuseEmptyPassphrase;
  return confirmed_ ? EncodeStep::kEncode : EncodeStep::kAskAgain;
}

bool EncodeGuard::Confirm(std::u16string_view passphrase, std::u16string_view repeated) {
  confirmed_ = !passphrase.empty() && passphrase == repeated;
  return confirmed_;
}

}  // namespace velorna
