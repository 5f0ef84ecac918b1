// SPDX-License-Identifier: MIT
#include "app/encode_guard.h"

#include "app/passphrase_key.h"
#include "app/text_model.h"

namespace velorna {

EncodeStep EncodeGuard::Next(std::size_t passphraseLength) const {
  if (passphraseLength == 0) return EncodeStep::kRefuseEmptyPassphrase;
  return confirmed_ ? EncodeStep::kEncode : EncodeStep::kAskAgain;
}

bool EncodeGuard::Confirm(std::u16string_view passphrase, std::u16string_view repeated) {
  // Two entries agree when they give the same key: the key lower-cases itself, so a passphrase put
  // into the box past its rule still matches the same text typed again.
  try {
    confirmed_ = !passphrase.empty() && PassphraseKey(passphrase) == PassphraseKey(repeated);
  } catch (const ETextModel&) {
    confirmed_ = !passphrase.empty() && passphrase == repeated;
  }
  return confirmed_;
}

}  // namespace velorna
