// SPDX-License-Identifier: MIT
#include "app/gui/passphrase_bytes.h"

#include <QByteArray>
#include <QScopeGuard>
#include <string_view>

#include "app/text_model.h"
#include "crypto/secure_wipe.h"

namespace velorna {

PassphraseBytes::PassphraseBytes(const QString& passphrase) {
  QByteArray utf8 = passphrase.toUtf8();
  const auto wipeUtf8 =
      qScopeGuard([&utf8] { SecureFill(utf8.data(), 0, static_cast<std::size_t>(utf8.size())); });
  const std::string_view text(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  bytes_.reserve(text.size());  // appending within the reserve leaves no stray copy behind
  AppendTextAsBytes(text, bytes_, "passphrase");
}

PassphraseBytes::~PassphraseBytes() {
  SecureFill(bytes_.data(), 0, bytes_.size());
}

}  // namespace velorna
