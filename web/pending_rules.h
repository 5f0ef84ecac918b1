// Temporary stand-ins until the shared rules are merged (removed then).
#pragma once
#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include "app/line_splitter.h"
#include "app/text_model.h"
#include "crypto/secret_memory.h"
namespace velorna {
struct PassphraseEdit { bool refused = false; std::size_t length = 0; std::size_t cursor = 0; };
// Cuts the piece at its first line break and lowers A to Z: "Ab", CR, "c" becomes "ab". A
// character before the break that CharToByte cannot map refuses the whole piece, which then stays
// as it was.
inline bool TakePassphrasePiece(SecretU16String& piece) {
  SecretU16String kept;
  for (char16_t c : piece) {
    if (c == u'\r' || IsLineBreak(c)) break;
    auto b = CharToByte(c);
    if (!b) return false;
    kept.push_back(c >= u'A' && c <= u'Z' ? c + 32 : c);
  }
  piece = kept;
  return true;
}
inline std::size_t PassphraseEditEnd(std::u16string_view, std::u16string_view after) { return after.size(); }
// Lowers in place, so the length never changes and end comes back as the cursor. On a refusal,
// characters before the refused one may already be lowered.
inline PassphraseEdit ApplyPassphraseRule(std::span<char16_t> text, std::size_t end) {
  for (auto& c : text) { if (!CharToByte(c)) return {true, 0, 0}; if (c >= u'A' && c <= u'Z') c += 32; }
  return {false, text.size(), end};
}
inline SecretString PassphraseKey(std::u16string_view t) { return PassphraseBytes(t); }
inline std::u16string PassphraseRefusalText() { return u"Carattere non in Windows-1252"; }
}
