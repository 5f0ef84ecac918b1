// SPDX-License-Identifier: MIT
// The window's resident memory after each of a number of encode and decode pairs over one text
// (lines of 60 characters): what the text box's undo history keeps of the earlier texts shows here.
// Usage: velorna_gui_undo_memory [megabytes, 5] [pairs, 10]; runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/window_timing/qt_form_driver.h"

namespace {

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

QString Text(int megabytes) {
  QString text;
  const qsizetype size = qsizetype{megabytes} << 20;
  text.reserve(size + 64);
  for (int line = 0; text.size() < size; ++line) {
    text += QStringLiteral("riga %1 di un testo abbastanza lungo da dover essere cifrato\n")
                .arg(line, 7, 10, QLatin1Char('0'));
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int megabytes = argc > 1 ? std::atoi(argv[1]) : 5;
  const int pairs = argc > 2 ? std::atoi(argv[2]) : 10;

  velorna::TForm1 form;
  const auto [passphraseBox, textBox, encodeButton, decodeButton] =
      velorna::timing::ReadyForm(form);
  textBox->setPlainText(Text(megabytes));
  QCoreApplication::processEvents();
  std::printf("%d MB text, before the first command: RSS %ld MB\n", megabytes,
              ResidentKilobytes() / 1024);
  for (int pair = 1; pair <= pairs; ++pair) {
    encodeButton->click();
    decodeButton->click();
    QCoreApplication::processEvents();
    std::printf("after pair %2d: RSS %ld MB\n", pair, ResidentKilobytes() / 1024);
  }
  return 0;
}
