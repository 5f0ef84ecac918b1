// SPDX-License-Identifier: MIT
// The toolkit-free calls take UTF-16 as the standard library spells it; a QString is that already,
// so text passes both ways without conversion.
#pragma once

#include <QString>
#include <QStringView>
#include <string_view>

namespace velorna {

inline std::u16string_view ViewOf(const QString& text) {
  return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

inline QString FromView(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace velorna
