// SPDX-License-Identifier: MIT
// The program's entry: the command line, Qt's own translations, the one window, and the event loop
// until it closes.
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstring>
#include <optional>

#include "qt/main_window.h"
#include "qt/program_identity.h"

namespace {

// Qt's own strings (standard buttons, context menus, this help text) in the system's language, when
// Qt's translations are installed; without them everything stays in English.
void LoadQtTranslations(QTranslator& translator) {
  if (translator.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&translator);
  }
}

// Answers --help and --version (Qt's parser exits with 0 after them); anything else on the command
// line is a usage error, given status 2 as velorna-cli does. No status means the window may open.
std::optional<int> ProcessCommandLine() {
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
  if (error.isEmpty()) return std::nullopt;
  std::fprintf(stderr, "velorna: %s\n%s", qPrintable(error), qPrintable(parser.helpText()));
  return 2;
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
  velorna::SetProgramIdentity();
  if (AsksOnlyForText(argc, argv)) {
    QCoreApplication textOnly(argc, argv);
    QTranslator translator;
    LoadQtTranslations(translator);
    if (const std::optional<int> status = ProcessCommandLine()) return *status;
  }
  QApplication application(argc, argv);
  QTranslator translator;
  LoadQtTranslations(translator);
  if (const std::optional<int> status = ProcessCommandLine()) return *status;

  velorna::TForm1 Form1;
  Form1.show();
  return QApplication::exec();
}
