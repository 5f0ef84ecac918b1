// SPDX-License-Identifier: MIT
// What a window does when CODIFICA is pressed, before it encodes: cipher text under an empty
// passphrase is readable by anyone, and a mistyped passphrase in a masked box would make the text
// unrecoverable without a sign, so the first encode after the passphrase changed asks for it again.
// Decoding never asks: it must take old cipher text under any passphrase, the empty one included.
#pragma once

#include <cstddef>
#include <string_view>

namespace velorna {

enum class EncodeStep {
  kRefuseEmptyPassphrase,  // show EmptyPassphraseText(), change nothing
  kAskAgain,               // the "Ripeti la password" dialog, then Confirm()
  kEncode,
};

// Whether a repeated entry confirms the passphrase, for every front end that asks again: two
// entries agree when they give the same key. The key lower-cases itself, so a passphrase put into
// a box past its rule still matches the same text typed again, and "Segreto" then "segreto"
// agree; a text with a character the key cannot hold agrees with itself alone.
bool RepeatConfirmsPassphrase(std::u16string_view passphrase, std::u16string_view repeated);

// Holds one flag, never the passphrase or anything made from it.
class EncodeGuard {
 public:
  // Every change of the passphrase box, typed, pasted or set from code.
  void PassphraseChanged() { confirmed_ = false; }

  EncodeStep Next(std::size_t passphraseLength) const;

  // The passphrase repeated in the dialog, as the same edit rule left it; a match is remembered
  // until the passphrase changes, a mismatch asks again next time.
  bool Confirm(std::u16string_view passphrase, std::u16string_view repeated);

 private:
  bool confirmed_ = false;
};

}  // namespace velorna
