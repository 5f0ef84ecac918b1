// SPDX-License-Identifier: MIT
// Times the Qt window on long text, as velorna_win32_window_timing times the native one: the text
// pasted over the box's whole text, then encode, decode and Ctrl+Z, each until the window has
// painted and answers again. Prints one line per step: "<step> <seconds>".
// Usage: velorna_qt_window_timing line|lines MEGABYTES
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "bench/window_timing/qt_form_driver.h"
#include "bench/window_timing/workload.h"

namespace {

// Runs the step, then the event loop until everything the step queued (painting included) has
// been handled.
template <typename Step>
void Time(const char* name, Step step) {
  QElapsedTimer clock;
  clock.start();
  step();
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QApplication::exec();
  std::printf("%s %.3f\n", name, static_cast<double>(clock.nsecsElapsed()) / 1e9);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fputs("usage: velorna_qt_window_timing line|lines MEGABYTES\n", stderr);
    return 2;
  }
  const QString text = QString::fromStdU16String(
      velorna::timing::Workload(std::string_view(argv[1]) == "line" ? "line" : "lines",
                                static_cast<std::size_t>(std::strtoul(argv[2], nullptr, 10))));

  velorna::TForm1 form;
  const auto [passphraseBox, textBox, encodeButton, decodeButton] =
      velorna::timing::ReadyForm(form);
  Time("paste", [&] {
    textBox->selectAll();
    textBox->insertPlainText(text);
  });
  Time("encode", [&] { encodeButton->click(); });
  Time("decode", [&] { decodeButton->click(); });
  Time("undo", [&] { textBox->undo(); });
  return 0;
}
