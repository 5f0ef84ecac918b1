// SPDX-License-Identifier: MIT
// The passphrase as the bytes the cipher sees, held only for one command and erased after it.
#pragma once

#include <QString>
#include <string>

namespace velorna {

class PassphraseBytes {
 public:
  // Throws ETextModel, naming the passphrase, for a character with no Windows-1252 byte.
  explicit PassphraseBytes(const QString& passphrase);
  ~PassphraseBytes();
  PassphraseBytes(const PassphraseBytes&) = delete;
  PassphraseBytes& operator=(const PassphraseBytes&) = delete;

  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace velorna
