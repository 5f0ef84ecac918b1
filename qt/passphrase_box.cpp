// SPDX-License-Identifier: MIT
#include "qt/passphrase_box.h"

#include <QApplication>
#include <QLineEdit>
#include <QProxyStyle>
#include <QValidator>
#include <limits>
#include <span>

#include "app/passphrase_rule.h"
#include "app/window_messages.h"
#include "qt/note.h"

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
// place. A refused edit is shown where the user can see it: a beep and a short note under the box.
class PassphraseValidator : public QValidator {
 public:
  explicit PassphraseValidator(QLineEdit* box) : QValidator(box), box_(box) {}

  State validate(QString& input, int& cursor) const override {
    const PassphraseEdit edit =
        ApplyPassphraseRule(std::span(reinterpret_cast<char16_t*>(input.data()),
                                      static_cast<std::size_t>(input.size())),
                            static_cast<std::size_t>(cursor));
    if (edit.refused) {
      Refuse();
      return Invalid;
    }
    input.truncate(static_cast<qsizetype>(edit.length));
    cursor = static_cast<int>(edit.cursor);
    return Acceptable;
  }

 private:
  void Refuse() const {
    QApplication::beep();
    ShowNote(*box_, QString::fromStdU16String(PassphraseRefusalText()));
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
