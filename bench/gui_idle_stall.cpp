// SPDX-License-Identifier: MIT
// How long the idle window leaves its event loop stalled with one very long line in the text box
// (the cursor blinks, and each blink repaints): a 10 ms timer runs while the window idles, and the
// longest gaps between its ticks are the stalls a user would feel. Also times the paste and an
// encode command on that line. Usage: velorna_gui_idle_stall [megabytes] [idle seconds] [wrap],
// where "wrap" pastes into a box already wrapping at its width; runs on the offscreen platform
// unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/window_timing/qt_form_driver.h"

namespace {

// Runs the event loop for the given time and returns the gaps between the ticks of a 10 ms timer.
std::vector<qint64> IdleGaps(int milliseconds) {
  std::vector<qint64> gaps;
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    gaps.push_back(now - last);
    last = now;
  });
  tick.start(10);
  QTimer::singleShot(milliseconds, qApp, &QCoreApplication::quit);
  QApplication::exec();
  return gaps;
}

// Milliseconds until the event loop answers again after the call.
template <typename Action>
qint64 TimeUntilAnswer(Action action) {
  QElapsedTimer clock;
  clock.start();
  action();
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QApplication::exec();
  return clock.elapsed();
}

void Report(const char* what, std::vector<qint64> gaps) {
  if (gaps.empty()) return;
  std::sort(gaps.begin(), gaps.end());
  const auto over100 =
      std::count_if(gaps.begin(), gaps.end(), [](qint64 gap) { return gap > 100; });
  std::printf("%s: %zu ticks, median gap %lld ms, longest %lld ms, %ld gaps over 100 ms\n", what,
              gaps.size(), static_cast<long long>(gaps[gaps.size() / 2]),
              static_cast<long long>(gaps.back()), static_cast<long>(over100));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int megabytes = argc > 1 ? std::atoi(argv[1]) : 10;
  const int idleMilliseconds = (argc > 2 ? std::atoi(argv[2]) : 5) * 1000;

  velorna::TForm1 form;
  const auto [passphraseBox, textBox, encodeButton, decodeButton] =
      velorna::timing::ReadyForm(form);
  form.activateWindow();
  textBox->setFocus();
  if (argc > 3 && QByteArray(argv[3]) == "wrap")
    textBox->setLineWrapMode(QPlainTextEdit::WidgetWidth);

  QString line(qsizetype(megabytes) << 20, u' ');
  for (qsizetype i = 0; i < line.size(); ++i) line[i] = QChar(u'a' + char16_t(i % 26));
  for (qsizetype i = 7; i < line.size(); i += 8) line[i] = u' ';  // words to wrap at
  QApplication::clipboard()->setText(line);

  Report("idle, empty box", IdleGaps(1000));
  std::printf("paste of a %d MB line: %lld ms until the window answers\n", megabytes,
              static_cast<long long>(TimeUntilAnswer([&] { textBox->paste(); })));
  Report("idle, line pasted", IdleGaps(idleMilliseconds));
  std::printf("encode command: %lld ms until the window answers\n",
              static_cast<long long>(TimeUntilAnswer([&] { encodeButton->click(); })));
  textBox->setFocus();
  Report("idle, line encoded", IdleGaps(idleMilliseconds));
  return 0;
}
