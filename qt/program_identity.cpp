// SPDX-License-Identifier: MIT
#include "qt/program_identity.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace velorna {

// Fills Qt's static application properties, which need no application object; VELORNA_VERSION must
// be a string literal for QStringLiteral to take it.
void SetProgramIdentity() {
  QCoreApplication::setApplicationName(QStringLiteral("velorna"));
  QCoreApplication::setApplicationVersion(QStringLiteral(VELORNA_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("io.velorna.Velorna"));
}

}  // namespace velorna
