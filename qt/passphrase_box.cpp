// SPDX-License-Identifier: MIT
#include "qt/passphrase_box.h"

#include <QApplication>
#include <QLineEdit>
#include <QProxyStyle>
#include <QToolTip>
#include <QValidator>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "app/line_splitter.h"
#include "app/text_model.h"
#include "app/window_messages.h"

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

bool IsBreak(QChar character) {
  return character == u'\r' || IsLineBreak(character.unicode());
}

// A one-line box takes a pasted text up to its first line break. Nothing typed holds a break, so
// one here came with the edit that ends at the cursor: the rest of that edit goes.
void KeepFirstLineOfEdit(QString& input, int& cursor) {
  const auto found = std::find_if(input.cbegin(), input.cend(), IsBreak);
  if (found == input.cend()) return;
  const auto start = static_cast<int>(found - input.cbegin());
  input.remove(start, cursor > start ? cursor - start : input.size() - start);
  cursor = start;
}

// Runs on every edit, typed or pasted, before the box takes it; lowering keeps the length, so the
// cursor stays where it was. A character the cipher could never see is refused where the user
// can see it: a beep and a short message under the box.
class PassphraseValidator : public QValidator {
 public:
  explicit PassphraseValidator(QLineEdit* box) : QValidator(box), box_(box) {}

  State validate(QString& input, int& cursor) const override {
    KeepFirstLineOfEdit(input, cursor);
    const std::array<std::uint8_t, 256>& lowered = LowerCaseTable();
    for (qsizetype index = 0; index < input.size(); ++index) {
      QChar& character = input[index];
      const std::optional<std::uint8_t> byte = CharToByte(character.unicode());
      if (!byte) {
        const bool pair = character.isHighSurrogate() && index + 1 < input.size() &&
                          input[index + 1].isLowSurrogate();
        Refuse(pair ? QChar::surrogateToUcs4(character, input[index + 1]) : character.unicode());
        return Invalid;
      }
      if (lowered[*byte] != *byte)
        character = QChar(static_cast<char16_t>(ByteToChar(lowered[*byte])));
    }
    return Acceptable;
  }

 private:
  void Refuse(char32_t character) const {
    QApplication::beep();
    const std::u16string message = PassphraseRefusalText(character);
    QToolTip::showText(box_->mapToGlobal(QPoint(0, box_->height())),
                       QString::fromStdU16String(message), box_);
  }

  QLineEdit* box_;
};

}  // namespace

void MakePassphraseBox(QLineEdit& box) {
  auto* style = new HashEchoStyle;
  style->setParent(&box);
  box.setStyle(style);
  box.setEchoMode(QLineEdit::Password);
  box.setValidator(new PassphraseValidator(&box));
  box.setMaxLength(std::numeric_limits<int>::max());
}

}  // namespace velorna
