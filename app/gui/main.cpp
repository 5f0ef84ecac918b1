// SPDX-License-Identifier: MIT
// The program's entry: the command line, Qt's own translations, the one window, and the event loop
// until it closes.
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/gui/unit1.h"

namespace {

void SetIdentity() {
  QCoreApplication::setApplicationName(QStringLiteral("velorna"));
  QCoreApplication::setApplicationVersion(QStringLiteral(VELORNA_VERSION));
  QCoreApplication::setOrganizationDomain(QStringLiteral("velorna.io"));
  QGuiApplication::setDesktopFileName(QStringLiteral("io.velorna.Velorna"));
}

// Qt's own strings (standard buttons, context menus, this help text) in the system's language, when
// Qt's translations are installed; without them everything stays in English.
void LoadQtTranslations(QTranslator& translator) {
  if (translator.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&translator);
  }
}

// Answers --help and --version (exiting with 0) and refuses anything else on the command line
// (exiting with 2, as velorna-cli does for usage errors); returns only when the window may open.
void ProcessCommandLine() {
  QCommandLineParser parser;
  parser.setApplicationDescription(QCoreApplication::translate(
      "main", "Turns lines of text into cipher text and back under a passphrase."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  QString error;
  if (!parser.parse(QCoreApplication::arguments())) {
    error = parser.errorText();
  } else if (parser.isSet(version) || parser.isSet(help) ||
             parser.isSet(QStringLiteral("help-all"))) {
    parser.process(QCoreApplication::arguments());  // prints the answer and exits with 0
  } else if (!parser.positionalArguments().isEmpty()) {
    error = QCoreApplication::translate("main", "Unexpected argument '%1'.")
                .arg(parser.positionalArguments().constFirst());
  }
  if (error.isEmpty()) return;
  std::fprintf(stderr, "velorna: %s\n%s", qPrintable(error), qPrintable(parser.helpText()));
  std::exit(2);
}

// Help and version must answer without a display, where the window's application object would fail.
bool AsksOnlyForText(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    for (const char* option : {"-h", "-?", "--help", "--help-all", "-v", "--version"}) {
      if (std::strcmp(argv[i], option) == 0) return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  SetIdentity();
  if (AsksOnlyForText(argc, argv)) {
    QCoreApplication textOnly(argc, argv);
    QTranslator translator;
    LoadQtTranslations(translator);
    ProcessCommandLine();
  }
  QApplication application(argc, argv);
  QTranslator translator;
  LoadQtTranslations(translator);
  ProcessCommandLine();

  velorna::TForm1 Form1;
  Form1.show();
  return QApplication::exec();
}
