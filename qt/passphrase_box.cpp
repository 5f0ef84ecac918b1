// SPDX-License-Identifier: MIT
#include "qt/passphrase_box.h"

#include <QLineEdit>
#include <QProxyStyle>
#include <QValidator>
#include <limits>
#include <span>
#include <utility>

#include "app/passphrase_rule.h"
#include "crypto/secure_wipe.h"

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

// What the last undo cleared, for a redo; forgotten (and wiped) at the box's next edit.
class MaskedRedo : public QObject {
 public:
  explicit MaskedRedo(QLineEdit& box) : QObject(&box), box_(box) {
    connect(&box, &QLineEdit::textChanged, this, [this] {
      if (!restoring_) Forget();
    });
  }
  ~MaskedRedo() override { Forget(); }

  bool Available() const { return !cleared_.isEmpty(); }

  void Undo() {
    QString before = box_.text();
    restoring_ = true;
    box_.undo();
    restoring_ = false;
    if (box_.text() == before) {
      Wipe(before);
      return;  // nothing left to undo: the redo stays as it was
    }
    Forget();
    cleared_ = std::move(before);
  }

  void Redo() {
    if (!Available()) return;
    // Put back as one edit, which the next undo takes away again.
    restoring_ = true;
    box_.selectAll();
    box_.insert(cleared_);
    restoring_ = false;
    Forget();
  }

 private:
  // With the erasure the cipher's keys have, which the compiler may not drop.
  static void Wipe(QString& text) {
    if (!text.isEmpty())
      SecureFill(text.data(), 0, static_cast<std::size_t>(text.size()) * sizeof(QChar));
    text.clear();
  }
  void Forget() { Wipe(cleared_); }

  QLineEdit& box_;
  QString cleared_;
  bool restoring_ = false;
};

constexpr char kMaskedRedoName[] = "velornaMaskedRedo";

// The box's own MaskedRedo, found by its name: the class has no meta-object of its own, so a
// search by type would take any child.
MaskedRedo* RedoOf(const QLineEdit& box) {
  return static_cast<MaskedRedo*>(
      box.findChild<QObject*>(QString::fromLatin1(kMaskedRedoName), Qt::FindDirectChildrenOnly));
}

}  // namespace

bool PassphraseCanUndo(const QLineEdit& box) {
  return box.isUndoAvailable() && !box.text().isEmpty();
}

bool PassphraseCanRedo(const QLineEdit& box) {
  const MaskedRedo* redo = RedoOf(box);
  return redo && redo->Available();
}

void UndoPassphrase(QLineEdit& box) {
  if (MaskedRedo* redo = RedoOf(box)) redo->Undo();
}

void RedoPassphrase(QLineEdit& box) {
  if (MaskedRedo* redo = RedoOf(box)) redo->Redo();
}

void MakePassphraseBox(QLineEdit& box, std::function<void()> refused) {
  auto* style = new HashEchoStyle;
  style->setParent(&box);
  box.setStyle(style);
  box.setEchoMode(QLineEdit::Password);
  box.setValidator(new PassphraseValidator(&box, std::move(refused)));
  box.setMaxLength(std::numeric_limits<int>::max());
  (new MaskedRedo(box))->setObjectName(QString::fromLatin1(kMaskedRedoName));
}

}  // namespace velorna
