// SPDX-License-Identifier: MIT
// The Windows clipboard for the window test's script, read and written inside Wine: an X client
// such as xclip reaches it only through Wine's clipboard manager, a step later, so that a key
// pressed meanwhile pastes or copies what was there before.
//
// usage: clipboard_tool.exe put FILE        the text of FILE (UTF-8, LF) on the clipboard, CR LF
//        clipboard_tool.exe get FILE OUTPUT waits until the clipboard's text differs from FILE's,
//                                           then writes it to OUTPUT (UTF-8, LF)
// Exits 0 on success, 1 when the clipboard could not be had or did not change in time.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr ULONGLONG kLimitMilliseconds = 60000;

std::wstring Read(const wchar_t* name) {
  std::ifstream file(name, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(file), {});
  std::wstring text(bytes.size(), L'\0');
  text.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                          static_cast<int>(text.size()))));
  std::wstring lines;
  for (const wchar_t character : text) {
    if (character == L'\n') lines += L'\r';
    lines += character;
  }
  return lines;
}

bool Write(const wchar_t* name, const std::wstring& text) {
  std::wstring lines;
  for (const wchar_t character : text) {
    if (character != L'\r') lines += character;
  }
  std::string bytes(lines.size() * 3, '\0');
  bytes.resize(static_cast<std::size_t>(
      WideCharToMultiByte(CP_UTF8, 0, lines.data(), static_cast<int>(lines.size()), bytes.data(),
                          static_cast<int>(bytes.size()), nullptr, nullptr)));
  std::ofstream file(name, std::ios::binary);
  file << bytes;
  return static_cast<bool>(file);
}

// Another program may hold the clipboard open for a moment: tried until the limit.
bool Open(ULONGLONG deadline) {
  while (!OpenClipboard(nullptr)) {
    if (GetTickCount64() > deadline) return false;
    Sleep(50);
  }
  return true;
}

bool Put(const std::wstring& text) {
  if (!Open(GetTickCount64() + kLimitMilliseconds)) return false;
  EmptyClipboard();
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  bool put = false;
  if (memory != nullptr) {
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!put) GlobalFree(memory);
  }
  CloseClipboard();
  return put;
}

// The clipboard's text, or nothing when it holds none.
bool Get(std::wstring& text, ULONGLONG deadline) {
  if (!Open(deadline)) return false;
  bool got = false;
  if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const wchar_t*>(GlobalLock(memory))) {
      text.assign(units);
      GlobalUnlock(memory);
      got = true;
    }
  }
  CloseClipboard();
  return got;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 2 ? argv[1] : L"";
  if (command == L"put" && argc == 3) {
    if (Put(Read(argv[2]))) return 0;
    std::fprintf(stderr, "clipboard_tool: cannot put the text on the clipboard (error %lu)\n",
                 GetLastError());
    return 1;
  }
  if (command == L"get" && argc == 4) {
    const std::wstring before = Read(argv[2]);
    const ULONGLONG deadline = GetTickCount64() + kLimitMilliseconds;
    std::wstring text;
    while (!Get(text, deadline) || text == before) {
      if (GetTickCount64() > deadline) {
        std::fputs("clipboard_tool: waited 60 s for the clipboard's text to change\n", stderr);
        return 1;
      }
      Sleep(50);
    }
    return Write(argv[3], text) ? 0 : 1;
  }
  std::fputs("usage: clipboard_tool.exe put FILE | get FILE OUTPUT\n", stderr);
  return 2;
}
