// SPDX-License-Identifier: MIT
// The main window Form1: a passphrase box, a text box, and the encode, decode and clear commands.
// It creates the widgets, turns their events into the form model's actions and applies the
// outcomes; what the window does is the model's.
#pragma once

#include <QWidget>
#include <functional>
#include <string_view>

#include "app/form_model.h"
#include "qt/edit_menu.h"

class QEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velorna {
class RepeatPassphraseDialog;
}

namespace velorna {

// A command's transform over the text box's text and the passphrase box's text.
using TransformFunction = std::function<TransformResult(
    std::u16string_view text, std::u16string_view passphrase, Direction direction)>;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // transform is RunTransform but where a test puts a failure in its place.
  explicit TForm1(QWidget* parent = nullptr, TransformFunction transform = RunTransform);

 signals:
  // Right after each beep: the platform's bell leaves no trace a test could read (offscreen it
  // rings nowhere), so this is how the beep is seen.
  void beeped();
  // Right after a note is told to a screen reader through control's accessible description: the
  // platform's bridge sends nothing where no screen reader listens (offscreen), so this is how
  // the announcement is seen.
  void announced(QWidget* control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void ConnectHandlers();

  // Runs one action of the model (and the transform it asks for) and applies its outcome; whatever
  // throws on the way is the model's unexpected failure.
  template <typename Action>
  void Handle(Action action);
  void Apply(const FormOutcome& outcome);
  // A box's context menu asks the model for its undo and redo.
  EditMenuCalls HistoryCalls(FormBox box);
  void Draw(const WindowState& state);
  void Announce(const std::u16string& text, const WindowState& state);
  void Beep();
  void ApplyText(const FormOutcome& outcome);
  void ApplySelection(const Selection& selection);
  void AskSecondEntry();
  QWidget* Control(FormControl control) const;

  // The controls, named (and object-named) as on the form, in the form's creation order.
  QFrame* Bevel1 = nullptr;
  QFrame* Bevel3 = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* Button1 = nullptr;
  QLineEdit* CPassphraseBox = nullptr;
  QPlainTextEdit* CStrings = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;

  // The second-entry dialog while it shows, for its box's keys and note and for closing it.
  RepeatPassphraseDialog* secondEntry_ = nullptr;

  bool writingText_ = false;  // the model's text going into the text box
  FormModel model_;
  TransformFunction transform_;
};

}  // namespace velorna
