// SPDX-License-Identifier: MIT
#include "app/gui/passphrase_box.h"

#include <QLineEdit>
#include <QProxyStyle>
#include <QValidator>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "app/text_model.h"

namespace velorna {
namespace {

// Platforms differ in their echo character (U+25CF, U+2022, '*'); this box always shows '#'.
class HashEchoStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '#';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// The text model's lower-casing as a table over all byte values, built once, so that no
// passphrase character passes through a temporary buffer.
const std::array<std::uint8_t, 256>& LowerCaseTable() {
  static const std::array<std::uint8_t, 256> table = [] {
    std::array<std::uint8_t, 256> lowered{};
    for (std::size_t byte = 0; byte < lowered.size(); ++byte) {
      lowered[byte] = static_cast<std::uint8_t>(
          LowerCasePassphrase(std::string(1, static_cast<char>(byte))).front());
    }
    return lowered;
  }();
  return table;
}

// Runs on every edit, typed or pasted, before the box takes it; lowering keeps the length, so the
// cursor stays where it was.
class LowerCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& input, int& /*cursor*/) const override {
    const std::array<std::uint8_t, 256>& lowered = LowerCaseTable();
    for (QChar& character : input) {
      const std::optional<std::uint8_t> byte = CharToByte(character.unicode());
      if (!byte) return Invalid;
      if (lowered[*byte] != *byte)
        character = QChar(static_cast<char16_t>(ByteToChar(lowered[*byte])));
    }
    return Acceptable;
  }
};

}  // namespace

void MakePassphraseBox(QLineEdit& box) {
  auto* style = new HashEchoStyle;
  style->setParent(&box);
  box.setStyle(style);
  box.setEchoMode(QLineEdit::Password);
  box.setValidator(new LowerCaseValidator(&box));
  box.setMaxLength(std::numeric_limits<int>::max());
}

}  // namespace velorna
