// SPDX-License-Identifier: MIT
// Times the native window on long text under Wine: the text pasted over the box's whole text, then
// encode, decode and Ctrl+Z, each until the window has painted and answers again. Prints one line
// per step: "<step> <seconds>". Usage: velorna_win32_window_timing line|lines MEGABYTES
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/window_timing/win32_answer_all.h"
#include "bench/window_timing/workload.h"
#include "win32/main_window.h"
#include "win32/repeat_passphrase_dialog.h"

namespace {

using velorna::timing::AnswerAll;
using velorna::win32::ControlId;

template <typename Step>
void Time(const char* name, HWND form, Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  AnswerAll(form);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%s %.3f\n", name, took.count());
  std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs("usage: velorna_win32_window_timing line|lines MEGABYTES\n", stderr);
    return 2;
  }
  const std::string kind = std::wstring(argv[1]) == L"line" ? "line" : "lines";
  const std::u16string text =
      velorna::timing::Workload(kind, static_cast<std::size_t>(std::wcstoul(argv[2], nullptr, 10)));

  velorna::win32::TForm1 form(GetModuleHandleW(nullptr));
  form.Show(SW_SHOWNORMAL);
  AnswerAll(form.Handle());
  const auto control = [&](ControlId id) { return GetDlgItem(form.Handle(), id); };
  const auto replaceAll = [](HWND box, const char16_t* with) {
    SendMessageW(box, EM_SETSEL, 0, -1);
    SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(with));
  };
  replaceAll(control(velorna::win32::kCPassphraseBox), u"segreto");
  // The first encode asks for the passphrase again: answered as a user would, at once.
  velorna::timing::AnswerSecondEntries();

  Time("paste", form.Handle(),
       [&] { replaceAll(control(velorna::win32::kCStrings), text.c_str()); });
  Time("encode", form.Handle(),
       [&] { SendMessageW(control(velorna::win32::kButton1), BM_CLICK, 0, 0); });
  Time("decode", form.Handle(),
       [&] { SendMessageW(control(velorna::win32::kButton2), BM_CLICK, 0, 0); });
  Time("undo", form.Handle(),
       [&] { SendMessageW(control(velorna::win32::kCStrings), EM_UNDO, 0, 0); });
  return 0;
}
