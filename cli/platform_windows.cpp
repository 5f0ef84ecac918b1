// SPDX-License-Identifier: MIT
// The Windows implementation of the CLI's platform interface. Inside the program, text and file
// names are UTF-8 as on every system; every call to Windows takes them as UTF-16, so that any name
// works whatever the system's code page.
#include <windows.h>
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <utility>

#include "app/utf16.h"
#include "cli/cli_error.h"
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

// The rest of the CLI reports failures with errno, as the C library's own calls set it.
void SetErrnoFromLastError() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      errno = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
      errno = EACCES;
      break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      errno = EEXIST;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      errno = ENOSPC;
      break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      errno = ENOMEM;
      break;
    case ERROR_NO_DATA:
    case ERROR_BROKEN_PIPE:
    case ERROR_PIPE_NOT_CONNECTED:
      errno = EPIPE;
      break;
    case ERROR_NOT_SAME_DEVICE:
      errno = EXDEV;
      break;
    case ERROR_FILENAME_EXCED_RANGE:
      errno = ENAMETOOLONG;
      break;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
      errno = EINVAL;
      break;
    default:
      errno = EIO;
      break;
  }
}

bool IsClosedPipeError(DWORD error) {
  return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
}

// The run-time reports a write to a pipe whose reader has gone as "Invalid argument" (Windows'
// ERROR_NO_DATA) or "Bad file descriptor" (Wine's): the system's own error says what happened.
bool RunTimeMissedClosedPipe() {
  return (errno == EINVAL || errno == EBADF) && IsClosedPipeError(GetLastError());
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

HANDLE HandleOf(std::FILE* file) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// An existing file or folder opened for its attributes only; through symbolic links.
HANDLE OpenForAttributes(const std::wstring& path) {
  return CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                     nullptr);
}

}  // namespace

std::vector<std::string> StartProgram(int argc, char** argv) {
  // The text is bytes: no CR inserted before LF on output, none taken away on input, and no
  // Ctrl+Z ending the input early.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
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

std::string SystemErrorText(const std::string& what) {
  if (errno == EPIPE || RunTimeMissedClosedPipe()) {
    return what + ": the pipe is closed (the program reading it has ended)";
  }
  return what + ": " + std::strerror(errno);
}

void KeepMemoryPrivate() {
  // Windows writes no core file; what comes closest is the error report with a copy of the
  // process's memory. A crash ends the program without it, and without a dialog waiting.
  SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}

// ---- Descriptors. ----

// Windows programs inherit handles, not descriptors: a number on the command line names nothing.
const bool kHasDescriptorNumbers = false;

bool IsDescriptorOpen(int fd) {
  return _get_osfhandle(fd) != -1;
}

bool IsRegularFile(int fd) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK;
}

bool SameFile(int fd, int other) {
  BY_HANDLE_FILE_INFORMATION one{};
  BY_HANDLE_FILE_INFORMATION two{};
  return GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &one) &&
         GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(other)), &two) &&
         one.dwVolumeSerialNumber == two.dwVolumeSerialNumber &&
         one.nFileIndexHigh == two.nFileIndexHigh && one.nFileIndexLow == two.nFileIndexLow;
}

int OpenForReading(const std::string& path) {
  // Others may write, rename and replace it meanwhile, as on other systems: `encode f -o f`
  // renames its output over the very file it reads. (The handle is not inherited.)
  const HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    SetErrnoFromLastError();
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) CloseHandle(handle);
  return fd;
}

void CloseDescriptor(int fd) {
  _close(fd);
}

namespace {
std::size_t ReadFromConsole(char* buffer, std::size_t size, const std::string& what);
std::size_t ReadFromInputConsole(HANDLE console, char* buffer, std::size_t size,
                                 const std::string& what);
int gConsoleDescriptor = -1;
}  // namespace

std::size_t ReadSome(int fd, char* buffer, std::size_t size, const std::string& what) {
  if (fd == gConsoleDescriptor) return ReadFromConsole(buffer, size, what);
  // Text typed at a console is read as the characters typed, whatever the console's code page.
  if (const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd)); IsConsole(handle)) {
    return ReadFromInputConsole(handle, buffer, size, what);
  }
  const int count = _read(fd, buffer, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
  if (count < 0) throw CliError(SystemErrorText("cannot read " + what));
  return static_cast<std::size_t>(count);
}

bool CanGiveBack(int fd) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
         _lseeki64(fd, 0, SEEK_CUR) >= 0;
}

void GiveBack(int fd, std::size_t count) {
  _lseeki64(fd, -static_cast<long long>(count), SEEK_CUR);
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

// ---- Console control events: one handler for the prompt's console and the output's temporary
// file. It runs on a thread of its own while the program goes on, so it reads only plain data
// set before it is installed, and the temporary file's name under gRemoveLock. ----

namespace {

volatile LONG gPrompting = 0;
HANDLE gConsoleInput = INVALID_HANDLE_VALUE;
HANDLE gConsoleOutput = INVALID_HANDLE_VALUE;
DWORD gSavedConsoleMode = 0;
volatile LONG gRemoving = 0;
volatile LONG gCreating = 0;
wchar_t gRemovePath[32768];
// Held while a temporary file is created and registered: a control event meanwhile waits for it,
// so the new file is never left behind.
SRWLOCK gRemoveLock = SRWLOCK_INIT;
bool gHandlerInstalled = false;

BOOL WINAPI OnConsoleControl(DWORD) {
  if (gPrompting) SetConsoleMode(gConsoleInput, gSavedConsoleMode);
  AcquireSRWLockExclusive(&gRemoveLock);
  if (gRemoving) DeleteFileW(gRemovePath);
  ReleaseSRWLockExclusive(&gRemoveLock);
  // The next handler, in the end the system's own, ends the program as it would have.
  return FALSE;
}

void UpdateHandler() {
  const bool wanted = gPrompting || gRemoving || gCreating;
  if (wanted == gHandlerInstalled) return;
  SetConsoleCtrlHandler(OnConsoleControl, wanted ? TRUE : FALSE);
  gHandlerInstalled = wanted;
}

// Called with gRemoveLock held.
void RemoveOnInterrupt(const std::wstring& path) {
  if (path.size() >= std::size(gRemovePath)) return;  // no such path could have been created
  gRemoving = 0;
  std::copy(path.c_str(), path.c_str() + path.size() + 1, gRemovePath);
  gRemoving = 1;
}

}  // namespace

void ClearRemoveOnInterrupt() {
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
  std::size_t Read(char* buffer, std::size_t size, const std::string& what) {
    while (taken_ == bytes_.size()) {
      if (!ReadMore(what)) return 0;
    }
    const std::size_t count = std::min(size, bytes_.size() - taken_);
    std::memcpy(buffer, bytes_.data() + taken_, count);
    taken_ += count;
    return count;
  }

 private:
  // False at the end of the input.
  bool ReadMore(const std::string& what) {
    bytes_.clear();
    taken_ = 0;
    SecretWideString wide(1024, L'\0');
    std::size_t start = 0;
    if (highSurrogate_ != 0) wide[start++] = std::exchange(highSurrogate_, 0);
    DWORD count = 0;
    if (!ReadConsoleW(input_, wide.data() + start, static_cast<DWORD>(wide.size() - start), &count,
                      nullptr)) {
      if (GetLastError() == ERROR_OPERATION_ABORTED) {
        // Ctrl+C: the control handler is ending the program on its own thread.
        Sleep(1000);
        return true;
      }
      SetErrnoFromLastError();
      throw CliError(SystemErrorText("cannot read " + what));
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

std::size_t ReadFromConsole(char* buffer, std::size_t size, const std::string& what) {
  return gPromptReader->Read(buffer, size, what);
}

std::size_t ReadFromInputConsole(HANDLE console, char* buffer, std::size_t size,
                                 const std::string& what) {
  if (!gInputReader) gInputReader = std::make_unique<ConsoleReader>(console, false);
  return gInputReader->Read(buffer, size, what);
}

// A console written as UTF-16, so that it shows the user's characters whatever its code page.
// The bytes of a character cut at the end of one write wait for the next.
class ConsoleWriter {
 public:
  explicit ConsoleWriter(HANDLE console) : console_(console) {}

  bool Write(std::string_view bytes) {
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
      if (!WriteConsoleW(console_, wide.data() + at, count, &written, nullptr) || written == 0) {
        SetErrnoFromLastError();
        return false;
      }
      at += written;
    }
    return true;
  }

 private:
  HANDLE console_;
  std::string held_;
};

// Standard output and error when they are a console; decided at their first write.
struct StandardConsole {
  bool decided = false;
  std::unique_ptr<ConsoleWriter> writer;
};
StandardConsole gOutputConsole;
StandardConsole gErrorConsole;

ConsoleWriter* ConsoleWriterFor(std::FILE* stream) {
  StandardConsole* console = stream == stdout   ? &gOutputConsole
                             : stream == stderr ? &gErrorConsole
                                                : nullptr;
  if (console == nullptr) return nullptr;
  if (!console->decided) {
    console->decided = true;
    if (const HANDLE handle = HandleOf(stream); IsConsole(handle)) {
      console->writer = std::make_unique<ConsoleWriter>(handle);
    }
  }
  return console->writer.get();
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
  const int fd = output == INVALID_HANDLE_VALUE
                     ? -1
                     : _open_osfhandle(reinterpret_cast<intptr_t>(input), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
    CloseHandle(input);
    return std::nullopt;
  }
  gConsoleInput = input;
  gConsoleOutput = output;
  gConsoleDescriptor = fd;
  gPromptReader = std::make_unique<ConsoleReader>(input, true);
  return Terminal(fd);
}

Terminal::Terminal(Terminal&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), prompting_(std::exchange(other.prompting_, false)) {}

Terminal::~Terminal() {
  if (fd_ < 0) return;
  if (prompting_) EndPrompt();
  gPromptReader.reset();
  gConsoleDescriptor = -1;
  _close(fd_);  // and with it the console input handle
  CloseHandle(gConsoleOutput);
  gConsoleInput = gConsoleOutput = INVALID_HANDLE_VALUE;
}

void Terminal::StartPrompt(std::string_view prompt) {
  if (!prompting_) {
    DWORD mode = 0;
    if (!GetConsoleMode(gConsoleInput, &mode)) {
      SetErrnoFromLastError();
      throw CliError(SystemErrorText("cannot use the terminal"));
    }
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

bool WriteToStream(std::FILE* stream, std::string_view bytes) {
  if (bytes.empty()) return true;
  if (ConsoleWriter* console = ConsoleWriterFor(stream)) {
    // Whatever went through the stream's buffer first comes first.
    return std::fflush(stream) == 0 && console->Write(bytes);
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size()) return true;
  // A pipe fails a write only when its reader has gone, whatever the run-time makes of that.
  if (RunTimeMissedClosedPipe() || GetFileType(HandleOf(stream)) == FILE_TYPE_PIPE) errno = EPIPE;
  return false;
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
  // "C:name" is relative to that drive's current folder: the temporary file's name, made by
  // putting a dot before the file's, would name a stream of a file ".C" instead.
  if (target.size() >= 2 && target[1] == L':' &&
      (target.size() == 2 || (target[2] != L'\\' && target[2] != L'/'))) {
    std::wstring full(32768, L'\0');
    const DWORD length = GetFullPathNameW(target.c_str(), full.size(), full.data(), nullptr);
    if (length > 0 && length < full.size()) target = full.substr(0, length);
  }
  // Windows takes / as a separator, and the rest of the CLI looks for / alone. Names in the
  // "\\?\" form are taken literally by Windows, so they keep theirs.
  if (!target.starts_with(LR"(\\?\)")) std::replace(target.begin(), target.end(), L'\\', L'/');
  return Utf8(target);
}

std::optional<int> DescriptorNamedBy(const std::string&) {
  // No such names on Windows ("CON" is a device, written where it is).
  return std::nullopt;
}

std::FILE* StreamOnDescriptor(int fd) {
  const int copy = _dup(fd);
  if (copy < 0) return nullptr;
  std::FILE* stream = _fdopen(copy, "wb");
  if (stream == nullptr) _close(copy);
  return stream;
}

bool FindOutputPlace(const std::string& path, OutputPlace& place) {
  // The system follows links itself when the temporary file is renamed beside the final file.
  place.file = FinalTarget(path);
  place.kind = KindOf(place.file);
  if (place.kind == FileKind::Other) {
    place.stream = _wfopen(Wide(place.file).c_str(), L"r+b");
    if (place.stream == nullptr) place.stream = OpenForWriting(place.file);
    if (place.stream == nullptr) return false;
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/:");
  if (separator == std::string::npos) return ".";
  return path.substr(0, separator + (path[separator] == ':' || separator == 0 ? 1 : 0));
}

bool CanCreateFilesIn(const std::string& folder) {
  // A folder that is not there fails before the input is read, as on POSIX; whether its ACL lets
  // this user make a file Windows decides when the file is made, and that error names it.
  switch (KindOf(folder)) {
    case FileKind::Directory:
      return true;
    case FileKind::Missing:
      errno = ENOENT;
      return false;
    default:
      errno = ENOTDIR;
      return false;
  }
}

std::string TemporaryNameBeside(const std::string& file) {
  const std::size_t separator = file.find_last_of("\\/:");
  const std::size_t start = separator == std::string::npos ? 0 : separator + 1;
  constexpr std::string_view kSuffix = ".velorna-XXXXXX";
  std::string name = file.substr(start);
  // Names of up to 255 characters: the file's own name is cut to leave room for what is added.
  constexpr std::size_t kRoom = 255 - 1 - kSuffix.size();
  if (name.size() > kRoom) {
    name.resize(kRoom);
    while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80)
      name.pop_back();
    if (!name.empty() && static_cast<unsigned char>(name.back()) >= 0xC0) name.pop_back();
  }
  return file.substr(0, start) + "." + name + std::string(kSuffix);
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

bool TakeAttributesOf(std::FILE*, const std::string&) {
  // The new file has the folder's inherited permissions, as any new file there (see
  // CreateTemporaryFile); nothing more is copied.
  return true;
}

unsigned PermissionsFor(const std::string&) {
  // Windows files have no permission bits: see SetPermissions.
  return 0666;
}

std::FILE* CreateTemporaryFile(std::string& pattern) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";  // names ignore case
  std::random_device random;
  const std::size_t start = pattern.size() - 6;
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = start; i < pattern.size(); ++i) {
      pattern[i] = kLetters[random() % (sizeof kLetters - 1)];
    }
    // Nobody else can open it, for reading or otherwise, while it is written: it may be decoded
    // plain text. Deleting it stays possible, for the control handler's thread. It has the
    // folder's inherited permissions, like any new file there, and keeps them when it replaces
    // the target.
    const std::wstring widePattern = Wide(pattern);
    AcquireSRWLockExclusive(&gRemoveLock);
    gCreating = 1;
    UpdateHandler();
    const HANDLE handle = CreateFileW(widePattern.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD createError = GetLastError();
    if (handle != INVALID_HANDLE_VALUE) RemoveOnInterrupt(widePattern);
    gCreating = 0;
    UpdateHandler();
    ReleaseSRWLockExclusive(&gRemoveLock);
    SetLastError(createError);
    if (handle != INVALID_HANDLE_VALUE) {
      const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
      std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, "wb");
      if (file == nullptr) {
        const int savedErrno = errno;
        if (fd < 0) {
          CloseHandle(handle);
        } else {
          _close(fd);
        }
        DeleteFileW(widePattern.c_str());
        ClearRemoveOnInterrupt();
        errno = savedErrno;
      }
      return file;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  SetErrnoFromLastError();
  return nullptr;
}

std::FILE* OpenForWriting(const std::string& path) {
  return _wfopen(Wide(path).c_str(), L"wb");
}

std::FILE* OpenStreamForReading(const std::string& path) {
  const int fd = OpenForReading(path);
  if (fd < 0) return nullptr;
  std::FILE* stream = _fdopen(fd, "rb");
  if (stream == nullptr) _close(fd);
  return stream;
}

bool SetPermissions(std::FILE*, unsigned) {
  // Nothing to copy: the output has the permissions the folder gives its files
  // (CreateTemporaryFile).
  return true;
}

bool SyncToDisk(std::FILE* file) {
  if (FlushFileBuffers(HandleOf(file))) return true;
  SetErrnoFromLastError();
  return false;
}

bool RenameOver(const std::string& from, const std::string& to) {
  // A plain rename fails when the target exists.
  if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  SetErrnoFromLastError();
  return false;
}

void RemoveFile(const std::string& path) {
  DeleteFileW(Wide(path).c_str());
}

}  // namespace velorna::cli::platform
