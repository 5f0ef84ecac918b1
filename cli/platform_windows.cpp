// SPDX-License-Identifier: MIT
// The Windows implementation of the CLI's platform interface. Inside the program, text and file
// names are UTF-8 as on every system; every call to Windows takes them as UTF-16, so that any name
// works whatever the system's code page. A failure carries Windows' own error and its own words.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <memory>
#include <utility>

#include "app/utf16.h"
#include "cli/platform.h"
#include "crypto/secret_memory.h"
#include "crypto/secure_wipe.h"

namespace velorna::cli::platform {

namespace {

std::wstring Wide(std::string_view text) {
  std::wstring wide;
  AppendUtf8AsUtf16(text, wide);
  return wide;
}

std::string Utf8(std::wstring_view text) {
  std::string utf8;
  AppendUtf16AsUtf8(text, utf8);
  return utf8;
}

// Secrets from Windows' wide calls: wiped when released, as the converted copies are.
using SecretWideString = BasicSecretString<wchar_t>;

// The error and the system's own words for it, in the user's language, without the line break
// Windows ends them with; no words when the system has none.
[[noreturn]] void Throw(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring words(text != nullptr ? text : L"", length);
  LocalFree(text);
  while (!words.empty() && std::wcschr(L" \t\r\n", words.back()) != nullptr) words.pop_back();
  throw SystemError(static_cast<long>(code), Utf8(words));
}

[[noreturn]] void ThrowLastError() {
  Throw(GetLastError());
}

HANDLE Checked(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) ThrowLastError();
  return handle;
}

void Checked(BOOL succeeded) {
  if (!succeeded) ThrowLastError();
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// An existing file or folder opened for its attributes only; through symbolic links.
HANDLE OpenForAttributes(const std::wstring& path) {
  return CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                     nullptr);
}

}  // namespace

std::vector<std::string> StartProgram(int argc, char** argv) {
  // The run-time's argv is in the system's code page, which cannot hold every file name.
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return {argv, argv + argc};
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

void KeepMemoryPrivate() {
  // Windows writes no core file; what comes closest is the error report with a copy of the
  // process's memory. A crash ends the program without it, and without a dialog waiting.
  SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}

NativeHandle StandardInput() {
  return GetStdHandle(STD_INPUT_HANDLE);
}

NativeHandle StandardOutput() {
  return GetStdHandle(STD_OUTPUT_HANDLE);
}

NativeHandle StandardError() {
  return GetStdHandle(STD_ERROR_HANDLE);
}

// Windows programs inherit handles, not descriptors: a number on the command line names nothing.
const bool kHasDescriptorNumbers = false;

std::optional<NativeHandle> OpenDescriptor(int) {
  return std::nullopt;
}

// ---- The end of a run by Ctrl+C, Ctrl+Break or the console closing: one handler for the
// prompt's console and the file removed if the run ends. It runs on a thread of its own while the
// program goes on, so it reads only plain data set before it is installed, and the file's name
// under gRemoveLock. ----

namespace {

volatile LONG gPrompting = 0;
HANDLE gConsoleInput = INVALID_HANDLE_VALUE;
HANDLE gConsoleOutput = INVALID_HANDLE_VALUE;
DWORD gSavedConsoleMode = 0;
volatile LONG gRemoving = 0;
volatile LONG gCreating = 0;
wchar_t gRemovePath[32768];
// Held while a file is created and noted for removal, and while it is removed: an event meanwhile
// waits for it, so the new file is never left behind.
SRWLOCK gRemoveLock = SRWLOCK_INIT;
bool gHandlerInstalled = false;

// What an ending run undoes, once, on whichever thread comes first.
void UndoForEnd() {
  if (gPrompting) SetConsoleMode(gConsoleInput, gSavedConsoleMode);
  AcquireSRWLockExclusive(&gRemoveLock);
  if (gRemoving) DeleteFileW(gRemovePath);
  gRemoving = 0;
  ReleaseSRWLockExclusive(&gRemoveLock);
}

// Ctrl+C or Ctrl+Break: the run ends here with the status Windows gives an interrupted program
// (Wine's own handler would end it with 0). A read of the console that they cut short ends it the
// same way, without waiting for the handler's thread.
[[noreturn]] void EndAsInterrupted() {
  UndoForEnd();
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) EndAsInterrupted();
  UndoForEnd();
  // The console closing, the user logging off: the next handler, in the end the system's own,
  // ends the program as it would have.
  return FALSE;
}

void UpdateHandler() {
  const bool wanted = gPrompting || gRemoving || gCreating;
  if (wanted == gHandlerInstalled) return;
  SetConsoleCtrlHandler(OnConsoleControl, wanted ? TRUE : FALSE);
  gHandlerInstalled = wanted;
}

// Called with gRemoveLock held.
void RemoveIfRunEnds(const std::wstring& path) {
  if (path.size() >= std::size(gRemovePath)) return;  // no such path could have been created
  gRemoving = 0;
  std::copy(path.c_str(), path.c_str() + path.size() + 1, gRemovePath);
  gRemoving = 1;
}

}  // namespace

void KeepIfRunEnds() {
  gRemoving = 0;
  UpdateHandler();
}

// ---- The console. ----

namespace {

void WriteConsoleText(std::string_view text) {
  const std::wstring wide = Wide(text);
  DWORD written = 0;
  WriteConsoleW(gConsoleOutput, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

// Text typed at a console, read as the user's characters and handed out as UTF-8. What the
// console gave that the reader has not taken yet may be a passphrase: it lies in a wiping
// container, wiped when the reader is destroyed.
class ConsoleReader {
 public:
  // `echoBreak`: the line break typed is shown, for input read with echo off.
  ConsoleReader(HANDLE input, bool echoBreak) : input_(input), echoBreak_(echoBreak) {}

  // Up to `size` bytes; 0 at the end, which Ctrl+Z at the start of a line gives.
  std::size_t Read(char* buffer, std::size_t size) {
    while (taken_ == bytes_.size()) {
      if (!ReadMore()) return 0;
    }
    const std::size_t count = std::min(size, bytes_.size() - taken_);
    std::memcpy(buffer, bytes_.data() + taken_, count);
    taken_ += count;
    return count;
  }

 private:
  // False at the end of the input.
  bool ReadMore() {
    bytes_.clear();
    taken_ = 0;
    SecretWideString wide(1024, L'\0');
    std::size_t start = 0;
    if (highSurrogate_ != 0) wide[start++] = std::exchange(highSurrogate_, 0);
    DWORD count = 0;
    if (!ReadConsoleW(input_, wide.data() + start, static_cast<DWORD>(wide.size() - start), &count,
                      nullptr)) {
      if (GetLastError() == ERROR_OPERATION_ABORTED) EndAsInterrupted();
      ThrowLastError();
    }
    if (count == 0) return false;
    wide.resize(start + count);
    // The first half of a pair whose second half comes with the next read.
    if (IS_HIGH_SURROGATE(wide.back())) {
      highSurrogate_ = wide.back();
      wide.pop_back();
    }
    AppendUtf16AsUtf8(std::wstring_view(wide), bytes_);
    // Ctrl+Z at the start of a line ends the input, as it does for every console program.
    if (atLineStart_ && bytes_.starts_with('\x1a')) {
      bytes_.clear();
      return false;
    }
    atLineStart_ = bytes_.ends_with('\n');
    // With echo off the break is not shown; the next prompt goes on a line of its own.
    if (atLineStart_ && echoBreak_) WriteConsoleText("\r\n");
    return true;
  }

  HANDLE input_;
  bool echoBreak_;
  SecretString bytes_;
  std::size_t taken_ = 0;
  wchar_t highSurrogate_ = 0;
  bool atLineStart_ = true;
};

std::unique_ptr<ConsoleReader> gPromptReader;
// Standard input typed at the console, with echo on.
std::unique_ptr<ConsoleReader> gInputReader;

// A console written as UTF-16, so that it shows the user's characters whatever its code page.
// The bytes of a character cut at the end of one write wait for the next.
class ConsoleWriter {
 public:
  explicit ConsoleWriter(HANDLE console) : console_(console) {}

  void Write(std::string_view bytes) {
    held_.append(bytes);
    const std::size_t whole = held_.size() - IncompleteUtf8Tail(held_);
    std::wstring wide;
    AppendUtf8AsUtf16(std::string_view(held_).substr(0, whole), wide);
    held_.erase(0, whole);
    // Older consoles refuse very long writes.
    constexpr std::size_t kMostPerCall = 8192;
    for (std::size_t at = 0; at < wide.size();) {
      const auto count = static_cast<DWORD>(std::min(wide.size() - at, kMostPerCall));
      DWORD written = 0;
      Checked(WriteConsoleW(console_, wide.data() + at, count, &written, nullptr));
      at += written;
    }
  }

 private:
  HANDLE console_;
  std::string held_;
};

ConsoleWriter& ConsoleWriterFor(HANDLE console) {
  static std::map<HANDLE, ConsoleWriter> writers;
  return writers.try_emplace(console, console).first->second;
}

}  // namespace

std::optional<Terminal> Terminal::Open() {
  const HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return std::nullopt;
  DWORD mode = 0;
  const HANDLE output =
      GetConsoleMode(input, &mode)
          ? CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr)
          : INVALID_HANDLE_VALUE;
  if (output == INVALID_HANDLE_VALUE) {
    CloseHandle(input);
    return std::nullopt;
  }
  gConsoleInput = input;
  gConsoleOutput = output;
  gPromptReader = std::make_unique<ConsoleReader>(input, true);
  return Terminal(input);
}

Terminal::Terminal(Terminal&& other) noexcept
    : handle_(other.handle_),
      open_(std::exchange(other.open_, false)),
      prompting_(std::exchange(other.prompting_, false)) {}

Terminal::~Terminal() {
  if (!open_) return;
  if (prompting_) EndPrompt();
  gPromptReader.reset();
  CloseHandle(gConsoleInput);
  CloseHandle(gConsoleOutput);
  gConsoleInput = gConsoleOutput = INVALID_HANDLE_VALUE;
}

void Terminal::StartPrompt(std::string_view prompt) {
  if (!prompting_) {
    DWORD mode = 0;
    Checked(GetConsoleMode(gConsoleInput, &mode));
    gSavedConsoleMode = mode;
  }
  gPrompting = 1;
  UpdateHandler();
  if (!prompting_) {
    // The first prompt discards what was typed before it with echo on; a second one keeps what
    // was typed ahead for it.
    FlushConsoleInputBuffer(gConsoleInput);
    SetConsoleMode(gConsoleInput, (gSavedConsoleMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) |
                                      ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT);
  }
  prompting_ = true;
  WriteConsoleText(prompt);
}

void Terminal::EndPrompt() {
  SetConsoleMode(gConsoleInput, gSavedConsoleMode);
  gPrompting = 0;
  prompting_ = false;
  UpdateHandler();
}

// ---- Reading and writing. ----

NativeHandle OpenForReading(const std::string& path) {
  // Others may write, rename and replace it meanwhile, as on other systems: `encode f -o f`
  // renames its output over the very file it reads. (The handle is not inherited.)
  return Checked(CreateFileW(Wide(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::size_t Read(NativeHandle handle, char* buffer, std::size_t size) {
  if (gPromptReader && handle == gConsoleInput) return gPromptReader->Read(buffer, size);
  // Text typed at a console is read as the characters typed, whatever the console's code page.
  if (IsConsole(handle)) {
    if (!gInputReader) gInputReader = std::make_unique<ConsoleReader>(handle, false);
    return gInputReader->Read(buffer, size);
  }
  DWORD count = 0;
  if (!ReadFile(handle, buffer, static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD)), &count,
                nullptr)) {
    // A pipe whose writer has gone is at its end.
    if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
    ThrowLastError();
  }
  return count;
}

void Write(NativeHandle handle, std::string_view bytes) {
  if (IsConsole(handle)) {
    ConsoleWriterFor(handle).Write(bytes);
    return;
  }
  while (!bytes.empty()) {
    DWORD written = 0;
    Checked(WriteFile(handle, bytes.data(),
                      static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD)), &written,
                      nullptr));
    bytes.remove_prefix(written);
  }
}

void SyncToDisk(NativeHandle handle) {
  Checked(FlushFileBuffers(handle));
}

void Close(NativeHandle handle) {
  CloseHandle(handle);
}

void CloseReporting(NativeHandle handle) {
  Checked(CloseHandle(handle));
}

bool IsRegularFile(NativeHandle handle) {
  return GetFileType(handle) == FILE_TYPE_DISK;
}

bool SameFile(NativeHandle one, NativeHandle other) {
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  return GetFileInformationByHandle(one, &first) && GetFileInformationByHandle(other, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

bool CanGiveBack(NativeHandle handle) {
  LARGE_INTEGER position{};
  return IsRegularFile(handle) &&
         SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT);
}

void GiveBack(NativeHandle handle, std::size_t count) {
  LARGE_INTEGER distance{};
  distance.QuadPart = -static_cast<LONGLONG>(count);
  SetFilePointerEx(handle, distance, nullptr, FILE_CURRENT);
}

// ---- The environment. ----

namespace {

// The value handed out, converted from UTF-16; wiped with the variable, when it is destroyed.
std::unique_ptr<SecretString> gEnvironmentValue;

// The C run-time's own copies of the environment, "NAME=value" each, overwritten where they lie.
template <typename Char, typename Compare>
void WipeRunTimeCopies(Char** entries, const std::basic_string<Char>& name, Compare sameName) {
  if (entries == nullptr || name.empty()) return;
  for (; *entries != nullptr; ++entries) {
    Char* entry = *entries;
    if (sameName(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == Char('=')) {
      Char* value = entry + name.size() + 1;
      std::size_t length = 0;
      while (value[length] != Char(0)) ++length;
      SecureFill(value, 0, length * sizeof(Char));
    }
  }
}

}  // namespace

std::optional<std::string_view> EnvironmentVariable(const std::string& name) {
  const std::wstring wideName = Wide(name);
  // The system's environment, in UTF-16: the run-time's narrow copy is in the code page.
  const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  SecretWideString value(size, L'\0');
  value.resize(GetEnvironmentVariableW(wideName.c_str(), value.data(), size));
  gEnvironmentValue = std::make_unique<SecretString>();
  AppendUtf16AsUtf8(std::wstring_view(value), *gEnvironmentValue);
  return std::string_view(*gEnvironmentValue);
}

void ScrubEnvironmentVariable(const std::string& name) {
  const std::wstring wideName = Wide(name);
  // A value of the same length is written over the old one where it lies in the process's
  // environment block, which others can read, before the variable is removed from it.
  if (const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0); size > 1) {
    SetEnvironmentVariableW(wideName.c_str(), std::wstring(size - 1, L'0').c_str());
  }
  const std::string narrowName(name);
  WipeRunTimeCopies(_environ, narrowName, _strnicmp);
  WipeRunTimeCopies(_wenviron, wideName, _wcsnicmp);
  _wputenv_s(wideName.c_str(), L"");
  SetEnvironmentVariableW(wideName.c_str(), nullptr);
  gEnvironmentValue.reset();
}

// ---- Files. ----

FileKind KindOf(const std::string& path) {
  const std::wstring wide = Wide(path);
  const HANDLE handle = OpenForAttributes(wide);
  if (handle == INVALID_HANDLE_VALUE) {
    // A file that is there but cannot be opened at all (locked by another program) still is one.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::Missing;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::Directory : FileKind::Regular;
  }
  FileKind kind = FileKind::Other;  // a device such as NUL or a named pipe
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &information)) {
    kind = information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::Directory
                                                                   : FileKind::Regular;
  }
  CloseHandle(handle);
  return kind;
}

const std::string_view kPathSeparators = "\\/:";

std::size_t LongestNameIn(const std::string&) {
  // NTFS, FAT and exFAT take 255 UTF-16 units; as many UTF-8 bytes never hold more.
  return 255;
}

std::string FolderOf(const std::string& path) {
  const std::size_t separator = path.find_last_of(kPathSeparators);
  if (separator == std::string::npos) return ".";
  return path.substr(0, separator + (path[separator] == ':' || separator == 0 ? 1 : 0));
}

std::string FinalTarget(const std::string& path) {
  std::wstring target = Wide(path);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    // A symbolic link to an existing file: the file it ends at.
    if (const HANDLE handle = OpenForAttributes(target); handle != INVALID_HANDLE_VALUE) {
      std::wstring final(32768, L'\0');
      const DWORD length = GetFinalPathNameByHandleW(handle, final.data(), final.size(),
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
      CloseHandle(handle);
      if (length > 0 && length < final.size()) {
        final.resize(length);
        if (final.starts_with(LR"(\\?\UNC\)")) {
          target = LR"(\\)" + final.substr(8);
        } else if (final.starts_with(LR"(\\?\)")) {
          target = final.substr(4);
        }
      }
    }
  }
  // "C:name" is relative to that drive's current folder: a name made by putting a dot before the
  // file's would name a stream of a file ".C" instead.
  if (target.size() >= 2 && target[1] == L':' &&
      (target.size() == 2 || (target[2] != L'\\' && target[2] != L'/'))) {
    std::wstring full(32768, L'\0');
    const DWORD length = GetFullPathNameW(target.c_str(), full.size(), full.data(), nullptr);
    if (length > 0 && length < full.size()) target = full.substr(0, length);
  }
  // Windows takes / as a separator, as the rest of the CLI does. Names in the "\\?\" form are
  // taken literally by Windows, so they keep theirs.
  if (!target.starts_with(LR"(\\?\)")) std::replace(target.begin(), target.end(), L'\\', L'/');
  return Utf8(target);
}

std::optional<int> DescriptorNamedBy(const std::string&) {
  // No such names on Windows ("CON" is a device, written where it is).
  return std::nullopt;
}

NativeHandle CopyOfDescriptor(int) {
  Throw(ERROR_NOT_SUPPORTED);
}

OutputPlace FindOutputPlace(const std::string& path) {
  // The system follows links itself when a file is renamed beside the final file.
  OutputPlace place;
  place.file = FinalTarget(path);
  place.kind = KindOf(place.file);
  if (place.kind == FileKind::Other) {
    place.handle = Checked(CreateFileW(Wide(place.file).c_str(), GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  return place;
}

void CheckCanCreateFilesIn(const std::string& folder) {
  // A folder that is not there fails before the input is read, as on POSIX; whether its ACL lets
  // this user make a file Windows decides when the file is made, and that error names it.
  const DWORD attributes = GetFileAttributesW(Wide(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) ThrowLastError();
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) Throw(ERROR_DIRECTORY);
}

std::optional<NativeHandle> CreateFileRemovedIfRunEnds(const std::string& path) {
  // Nobody else can open it, for reading or otherwise, while it is written: it may be decoded
  // plain text. Deleting it stays possible, for the control handler's thread. It has the folder's
  // inherited permissions, like any new file there, and keeps them when it replaces the target.
  const std::wstring widePath = Wide(path);
  AcquireSRWLockExclusive(&gRemoveLock);
  gCreating = 1;
  UpdateHandler();
  const HANDLE handle = CreateFileW(widePath.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD createError = GetLastError();
  if (handle != INVALID_HANDLE_VALUE) RemoveIfRunEnds(widePath);
  gCreating = 0;
  UpdateHandler();
  ReleaseSRWLockExclusive(&gRemoveLock);
  if (handle != INVALID_HANDLE_VALUE) return handle;
  if (createError == ERROR_FILE_EXISTS || createError == ERROR_ALREADY_EXISTS) return std::nullopt;
  Throw(createError);
}

NativeHandle OpenForWriting(const std::string& path) {
  return Checked(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool HasOtherNames(const std::string& file) {
  const HANDLE handle = OpenForAttributes(Wide(file));
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool several =
      GetFileInformationByHandle(handle, &information) && information.nNumberOfLinks > 1;
  CloseHandle(handle);
  return several;
}

bool TakeAttributesOf(NativeHandle, const std::string&) {
  // The new file has the folder's inherited permissions, as any new file there (see
  // CreateFileRemovedIfRunEnds); nothing more is copied.
  return true;
}

void GiveNewFilePermissions(NativeHandle) {
  // Windows files have no permission bits: the new file has what the folder gives its files.
}

void RenameOver(const std::string& from, const std::string& to) {
  // A plain rename fails when the target exists.
  Checked(MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

void RemoveFile(const std::string& path) {
  DeleteFileW(Wide(path).c_str());
}

}  // namespace velorna::cli::platform
