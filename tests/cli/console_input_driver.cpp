// SPDX-License-Identifier: MIT
// Types text at a console of its own and runs a program on it, as a user at cmd would: the text
// goes into the console's input as key presses, then Ctrl+Z and Enter end it; the program reads
// that console as its standard input, and its standard output and error go to files. Exits with
// the program's status (or 100 when the console or the program could not be had).
//
// With --interrupt-in FOLDER, the text is not ended: once a hidden file (a name starting with a
// dot) appears in FOLDER, Ctrl+C is pressed on the console instead, as a user stops a run.
//
// usage: console_input_driver.exe [--interrupt-in FOLDER] TYPED_UTF8_FILE OUTPUT_FILE ERROR_FILE
//                                 PROGRAM [ARGUMENTS...]
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kDriverFailed = 100;

int Failed(const char* what) {
  std::fprintf(stderr, "console_input_driver: %s (error %lu)\n", what, GetLastError());
  return kDriverFailed;
}

std::wstring FromUtf8(const std::string& bytes) {
  std::wstring wide(bytes.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                          static_cast<int>(wide.size()))));
  return wide;
}

// One key pressed and released; Enter for a line break, as the console gets it from a keyboard.
void Press(std::vector<INPUT_RECORD>& keys, wchar_t character, WORD virtualKey = 0,
           DWORD controls = 0) {
  for (const BOOL down : {TRUE, FALSE}) {
    INPUT_RECORD key{};
    key.EventType = KEY_EVENT;
    key.Event.KeyEvent.bKeyDown = down;
    key.Event.KeyEvent.wRepeatCount = 1;
    key.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    key.Event.KeyEvent.uChar.UnicodeChar = character;
    key.Event.KeyEvent.dwControlKeyState = controls;
    keys.push_back(key);
  }
}

HANDLE Inheritable(const wchar_t* name, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The driver shares the console: its own Ctrl+C is not its end. (A handler, unlike ignoring the
// event, is not inherited by the program.)
BOOL WINAPI KeepRunning(DWORD) {
  return TRUE;
}

bool HasHiddenFile(const std::wstring& folder) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool hidden = false;
  do {
    const std::wstring name = found.cFileName;
    hidden = name.starts_with(L'.') && name != L"." && name != L"..";
  } while (!hidden && FindNextFileW(search, &found));
  FindClose(search);
  return hidden;
}

// Waits for a name starting with a dot in `folder`; false after 30 seconds without one.
bool WaitForHiddenFile(const std::wstring& folder) {
  for (int waited = 0; waited < 3000; ++waited) {
    if (HasHiddenFile(folder)) return true;
    Sleep(10);
  }
  return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring interruptIn;
  if (argc > 2 && std::wstring(argv[1]) == L"--interrupt-in") {
    interruptIn = argv[2];
    argc -= 2;
    argv += 2;
  }
  if (argc < 5) {
    std::fputs("usage: console_input_driver TYPED_UTF8_FILE OUTPUT_FILE ERROR_FILE PROGRAM ...\n",
               stderr);
    return 2;
  }
  std::ifstream typedFile(argv[1], std::ios::binary);
  const std::wstring typed = FromUtf8(std::string(std::istreambuf_iterator<char>(typedFile), {}));

  FreeConsole();
  if (!AllocConsole()) return Failed("no console");
  const HANDLE input = Inheritable(L"CONIN$", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  if (input == INVALID_HANDLE_VALUE) return Failed("no console input");
  std::vector<INPUT_RECORD> keys;
  for (const wchar_t character : typed) {
    if (character == L'\n') {
      Press(keys, L'\r', VK_RETURN);
    } else if (character != L'\r') {
      Press(keys, character);
    }
  }
  if (interruptIn.empty()) {
    Press(keys, 0x1A, 'Z', LEFT_CTRL_PRESSED);
    Press(keys, L'\r', VK_RETURN);
  }
  DWORD written = 0;
  if (!WriteConsoleInputW(input, keys.data(), static_cast<DWORD>(keys.size()), &written)) {
    return Failed("the keys were not typed");
  }

  const HANDLE output = Inheritable(argv[2], GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE error = Inheritable(argv[3], GENERIC_WRITE, CREATE_ALWAYS);
  if (output == INVALID_HANDLE_VALUE || error == INVALID_HANDLE_VALUE) {
    return Failed("cannot create the output files");
  }
  std::wstring commandLine;
  for (int index = 4; index < argc; ++index) {
    commandLine += (index > 4 ? L" \"" : L"\"") + std::wstring(argv[index]) + L"\"";
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(argv[4], commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return Failed("cannot start the program");
  }
  if (!interruptIn.empty()) {
    SetConsoleCtrlHandler(KeepRunning, TRUE);
    if (!WaitForHiddenFile(interruptIn)) {
      TerminateProcess(process.hProcess, kDriverFailed);
      return Failed("no hidden file appeared in the folder within 30 seconds");
    }
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  }
  // A program that never ends (one still waiting for input it did not get, or one that Ctrl+C did
  // not stop) ends the driver, saying so, well within the test's own limit.
  constexpr DWORD kLimitMilliseconds = 120000;
  if (WaitForSingleObject(process.hProcess, kLimitMilliseconds) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, kDriverFailed);
    std::fputs("console_input_driver: waited 120 s for the program to end\n", stderr);
    return kDriverFailed;
  }
  DWORD status = kDriverFailed;
  GetExitCodeProcess(process.hProcess, &status);
  // Wine gives a Linux caller the status's last byte only.
  if (!interruptIn.empty()) std::printf("the program's status: 0x%08lx\n", status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}
