// SPDX-License-Identifier: MIT
// The encode command in the window against LineCodec alone on the same 100 000 lines (10 MB):
// the window's share (reading the document, the text model, one edit) should stay under half of
// the cipher's own time. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <string>
#include <vector>

#include "app/line_codec.h"
#include "bench/window_timing/qt_form_driver.h"

namespace {

constexpr int kLines = 100000;
constexpr int kLineLength = 99;  // with its line break, 100 bytes a line
const std::string kPassphrase = "segreto";

const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines = [] {
    QRandomGenerator random(1234);
    std::vector<std::string> made(kLines);
    for (std::string& line : made) {
      for (int index = 0; index < kLineLength; ++index) {
        line.push_back(static_cast<char>(random.bounded(0x20, 0x7F)));
      }
    }
    return made;
  }();
  return lines;
}

QString Text() {
  QString text;
  text.reserve(kLines * (kLineLength + 1));
  for (const std::string& line : Lines()) {
    text += QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
    text += u'\n';
  }
  return text;
}

void LineCodecAlone(benchmark::State& state) {
  const std::vector<std::string>& lines = Lines();
  std::string result;
  for (auto _ : state) {
    velorna::LineCodec codec(kPassphrase, velorna::Direction::Encode);
    for (const std::string& line : lines) {
      codec.Transform(line, result);
      benchmark::DoNotOptimize(result.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * kLines * (kLineLength + 1));
}

void WindowEncodeCommand(benchmark::State& state) {
  velorna::TForm1 form;
  // The passphrase is "segreto", kPassphrase, and the second entry is answered.
  const auto [passphraseBox, textBox, encodeButton, decodeButton] =
      velorna::timing::ReadyForm(form);
  const QString text = Text();
  for (auto _ : state) {
    state.PauseTiming();
    textBox->setPlainText(text);
    textBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    QCoreApplication::processEvents();
    state.ResumeTiming();

    encodeButton->click();
    QCoreApplication::processEvents();  // the relayout and repaint the user waits for
  }
  state.SetBytesProcessed(state.iterations() * kLines * (kLineLength + 1));
}

BENCHMARK(LineCodecAlone)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(WindowEncodeCommand)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
