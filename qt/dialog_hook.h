// SPDX-License-Identifier: MIT
// Every modal dialog of the window runs through one call, replaceable so that a test drives the
// dialog's real widgets instead of blocking in its event loop.
#pragma once

#include <functional>

class QDialog;

namespace velorna {

// Runs a dialog to its end and returns its result (QDialog::Accepted or Rejected).
using DialogHook = std::function<int(QDialog& dialog)>;

// Installs a hook; an empty one brings back QDialog::exec.
void SetDialogHook(DialogHook hook);

int RunModal(QDialog& dialog);

}  // namespace velorna
