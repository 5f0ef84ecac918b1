// SPDX-License-Identifier: MIT
#include "qt/passphrase_box.h"

#include <QLineEdit>
#include <QProxyStyle>
#include <QValidator>
#include <limits>
#include <span>
#include <utility>
#include <vector>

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

// The box's own history of whole texts. Qt's masked box keeps none it will use: it undoes only by
// clearing, and not at all after a deletion, and never redoes; this one undoes and redoes every
// edit as the other boxes do, a run of typed characters as one step, and wipes each text it drops.
class MaskedHistory : public QObject {
 public:
  explicit MaskedHistory(QLineEdit& box) : QObject(&box), box_(box), current_(box.text()) {
    connect(&box, &QLineEdit::textChanged, this, [this] {
      if (!restoring_) Edited();
    });
  }
  ~MaskedHistory() override {
    Forget(undo_);
    Forget(redo_);
    Wipe(current_);
  }

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }

  // An undo with nothing left changes nothing, the redo included.
  void Undo() { Step(undo_, redo_); }
  void Redo() { Step(redo_, undo_); }

 private:
  // With the erasure the cipher's keys have, which the compiler may not drop.
  static void Wipe(QString& text) {
    if (!text.isEmpty())
      SecureFill(text.data(), 0, static_cast<std::size_t>(text.size()) * sizeof(QChar));
    text.clear();
  }
  static void Forget(std::vector<QString>& texts) {
    for (QString& text : texts) Wipe(text);
    texts.clear();
  }

  void Edited() {
    QString next = box_.text();
    const qsizetype caret = box_.cursorPosition();
    // One character typed where the last one ended continues that step.
    const bool typed = next.size() == current_.size() + 1 && caret > 0 &&
                       QStringView(next).left(caret - 1) == QStringView(current_).left(caret - 1) &&
                       QStringView(next).mid(caret) == QStringView(current_).mid(caret - 1);
    if (typed && typing_ && typedEnd_ == caret - 1) {
      Wipe(current_);
    } else {
      undo_.push_back(std::move(current_));
    }
    Forget(redo_);
    current_ = std::move(next);
    typing_ = typed;
    typedEnd_ = caret;
  }

  void Step(std::vector<QString>& from, std::vector<QString>& to) {
    if (from.empty()) return;
    to.push_back(std::move(current_));
    current_ = std::move(from.back());
    from.pop_back();
    typing_ = false;
    restoring_ = true;
    box_.setText(current_);
    restoring_ = false;
  }

  QLineEdit& box_;
  QString current_;  // the box's text as this history last saw it
  std::vector<QString> undo_;
  std::vector<QString> redo_;
  bool typing_ = false;  // the last step is a run of typed characters, ending at typedEnd_
  qsizetype typedEnd_ = 0;
  bool restoring_ = false;
};

constexpr char kHistoryName[] = "velornaMaskedHistory";

// The box's own MaskedHistory, found by its name: the class has no meta-object of its own, so a
// search by type would take any child.
MaskedHistory* HistoryOf(const QLineEdit& box) {
  return static_cast<MaskedHistory*>(
      box.findChild<QObject*>(QString::fromLatin1(kHistoryName), Qt::FindDirectChildrenOnly));
}

}  // namespace

bool PassphraseCanUndo(const QLineEdit& box) {
  const MaskedHistory* history = HistoryOf(box);
  return history && history->CanUndo();
}

bool PassphraseCanRedo(const QLineEdit& box) {
  const MaskedHistory* history = HistoryOf(box);
  return history && history->CanRedo();
}

void UndoPassphrase(QLineEdit& box) {
  if (MaskedHistory* history = HistoryOf(box)) history->Undo();
}

void RedoPassphrase(QLineEdit& box) {
  if (MaskedHistory* history = HistoryOf(box)) history->Redo();
}

void MakePassphraseBox(QLineEdit& box, std::function<void()> refused) {
  auto* style = new HashEchoStyle;
  style->setParent(&box);
  box.setStyle(style);
  box.setEchoMode(QLineEdit::Password);
  box.setValidator(new PassphraseValidator(&box, std::move(refused)));
  box.setMaxLength(std::numeric_limits<int>::max());
  (new MaskedHistory(box))->setObjectName(QString::fromLatin1(kHistoryName));
}

}  // namespace velorna
