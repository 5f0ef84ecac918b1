// SPDX-License-Identifier: MIT
#include "app/encode_guard.h"

#include "app/passphrase_key.h"
#include "app/text_model.h"

namespace velorna {

EncodeStep EncodeGuard::Next(std::size_t passphraseLength) const {
  if (passphraseLength == 0) return EncodeStep::kRefuseEmptyPassphrase;
  return confirmed_ ? EncodeStep::kEncode : EncodeStep::kAskAgain;
}

bool RepeatConfirmsPassphrase(std::u16string_view passphrase, std::u16string_view repeated) {
  try {
    return PassphraseKey(passphrase) == PassphraseKey(repeated);
  } catch (const ETextModel&) {
    // Reached when either key throws; if only one text has such a character, the two differ and
    // this gives false.
    return passphrase == repeated;
  }
}

bool EncodeGuard::Confirm(std::u16string_view passphrase, std::u16string_view repeated) {
  // Two empty entries would match, so emptiness is tested first; a mismatch also clears an earlier
  // confirmation.
  confirmed_ = !passphrase.empty() && RepeatConfirmsPassphrase(passphrase, repeated);
  return confirmed_;
}

}  // namespace velorna
