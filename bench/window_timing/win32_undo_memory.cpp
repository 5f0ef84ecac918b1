// SPDX-License-Identifier: MIT
// The native window's memory after each of a number of encode and decode pairs over one text
// (lines of 60 characters), as bench/gui_undo_memory.cpp measures the Qt window: what the text
// box's undo history keeps of the earlier texts shows here. Then checks that Ctrl+Z still takes
// back the last command and the clear. Run under Wine by scripts/measure-win32-memory.sh.
// Usage: velorna_win32_undo_memory [megabytes (a fraction too), 5] [pairs, 10]
// clang-format off
#include <windows.h>
#include <psapi.h>  // after windows.h, which it needs
// clang-format on

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/window_timing/win32_answer_all.h"
#include "win32/edit_boxes.h"
#include "win32/main_window.h"
#include "win32/repeat_passphrase_dialog.h"

namespace {

using velorna::timing::AnswerAll;
using velorna::win32::ControlId;

constexpr std::size_t kMegabyte = std::size_t{1} << 20;

std::u16string Text(double megabytes) {
  const auto size = static_cast<std::size_t>(megabytes * kMegabyte);
  std::u16string text;
  text.reserve(size + 128);
  char line[96];
  for (int number = 0; text.size() < size; ++number) {
    std::snprintf(line, sizeof line,
                  "riga %07d di un testo abbastanza lungo da dover essere cifrato\r\n", number);
    text.append(line, line + std::char_traits<char>::length(line));
  }
  return text;
}

// The working set (under Wine, the Linux process's resident set, VmRSS) and its peak.
void PrintMemory(const char* when) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  std::printf("%-22s %14zu %14zu\n", when, counters.WorkingSetSize / kMegabyte,
              counters.PeakWorkingSetSize / kMegabyte);
  std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const double megabytes = argc > 1 ? std::wcstod(argv[1], nullptr) : 5;
  const int pairs = argc > 2 ? static_cast<int>(std::wcstol(argv[2], nullptr, 10)) : 10;

  velorna::win32::TForm1 form(GetModuleHandleW(nullptr));
  form.Show(SW_SHOWNORMAL);
  const auto control = [&](ControlId id) { return GetDlgItem(form.Handle(), id); };
  HWND textBox = control(velorna::win32::kCStrings);
  velorna::win32::ReplaceAllText(control(velorna::win32::kCPassphraseBox), u"segreto");
  // The first encode asks for the passphrase again: answered at once.
  velorna::timing::AnswerSecondEntries();

  velorna::win32::ReplaceAllText(textBox, Text(megabytes));
  AnswerAll(form.Handle());
  std::printf("%g MB text in the window's text box\n", megabytes);
  std::printf("%-22s %14s %14s\n", "", "working set MB", "peak MB");
  PrintMemory("before the commands");
  std::u16string encoded;
  for (int pair = 1; pair <= pairs; ++pair) {
    SendMessageW(control(velorna::win32::kButton1), BM_CLICK, 0, 0);
    AnswerAll(form.Handle());
    encoded = velorna::win32::TextBoxText(textBox);
    SendMessageW(control(velorna::win32::kButton2), BM_CLICK, 0, 0);
    AnswerAll(form.Handle());
    const std::string when = "after pair " + std::to_string(pair);
    PrintMemory(when.c_str());
  }
  // The bound must leave Ctrl+Z for the last command and for the clear.
  const std::u16string decoded = velorna::win32::TextBoxText(textBox);
  SendMessageW(textBox, EM_UNDO, 0, 0);
  const bool commandUndone = velorna::win32::TextBoxText(textBox) == encoded;
  SendMessageW(control(velorna::win32::kButton3), BM_CLICK, 0, 0);
  SendMessageW(textBox, EM_UNDO, 0, 0);
  const bool clearUndone = velorna::win32::TextBoxText(textBox) == encoded;
  std::printf("Ctrl+Z after the last decode brings the cipher text back: %s\n",
              commandUndone ? "yes" : "NO");
  std::printf("Ctrl+Z after the clear brings the text back: %s\n", clearUndone ? "yes" : "NO");
  return commandUndone && clearUndone && !decoded.empty() ? 0 : 1;
}
