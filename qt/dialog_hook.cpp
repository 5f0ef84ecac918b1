// SPDX-License-Identifier: MIT
#include "qt/dialog_hook.h"

#include <QDialog>
#include <utility>

namespace velorna {
namespace {

int Exec(QDialog& dialog) {
  return dialog.exec();
}

// The one hook SetDialogHook writes and RunModal calls, made on first use; it is never left empty,
// so RunModal calls it unchecked.
DialogHook& CurrentHook() {
  static DialogHook hook = Exec;
  return hook;
}

}  // namespace

void SetDialogHook(DialogHook hook) {
  CurrentHook() = hook ? std::move(hook) : DialogHook(Exec);
}

int RunModal(QDialog& dialog) {
  return CurrentHook()(dialog);
}

}  // namespace velorna
