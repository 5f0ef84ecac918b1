// SPDX-License-Identifier: MIT
#include "qt/passphrase_box.h"

#include <QLineEdit>
#include <QProxyStyle>
#include <QValidator>
#include <limits>
#include <span>
#include <utility>

#include "app/passphrase_rule.h"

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

// Runs on every edit, typed or pasted, before the box takes it, with app/'s rule on the text in
// place.
class PassphraseValidator : public QValidator {
 public:
  PassphraseValidator(QLineEdit* box, std::function<void()> refused)
      : QValidator(box), refused_(std::move(refused)) {}

  State validate(QString& input, int& cursor) const override {
    const PassphraseEdit edit =
        ApplyPassphraseRule(std::span(reinterpret_cast<char16_t*>(input.data()),
                                      static_cast<std::size_t>(input.size())),
                            static_cast<std::size_t>(cursor));
    if (edit.refused) {
      refused_();
      return Invalid;
    }
    input.truncate(static_cast<qsizetype>(edit.length));
    cursor = static_cast<int>(edit.cursor);
    return Acceptable;
  }

 private:
  std::function<void()> refused_;
};

}  // namespace

void MakePassphraseBox(QLineEdit& box, std::function<void()> refused) {
  auto* style = new HashEchoStyle;
  style->setParent(&box);
  box.setStyle(style);
  box.setEchoMode(QLineEdit::Password);
  box.setValidator(new PassphraseValidator(&box, std::move(refused)));
  box.setMaxLength(std::numeric_limits<int>::max());
}

}  // namespace velorna
