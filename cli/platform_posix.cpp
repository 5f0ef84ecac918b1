// SPDX-License-Identifier: MIT
// The POSIX implementation of the CLI's platform interface. Linux-only calls (prctl, extended
// attributes) are marked where they are made.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#include <sys/xattr.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

extern char** environ;

#include "cli/platform.h"
#include "crypto/secure_wipe.h"

namespace velorna::cli::platform {

namespace {

[[noreturn]] void Throw(int code) {
  throw SystemError(code, std::strerror(code));
}

[[noreturn]] void ThrowLastError() {
  Throw(errno);
}

// The call's result, unless it failed.
template <typename Result>
Result Checked(Result result) {
  if (result < 0) ThrowLastError();
  return result;
}

}  // namespace

std::vector<std::string> StartProgram(int argc, char** argv) {
  // A closed descriptor 0, 1 or 2 would be taken by the next file opened: standard input would
  // read the output's temporary file, or messages land in it. /dev/null opened the other way round
  // holds each place, so that reading or writing it fails as it would have.
  for (const auto& [fd, flags] : {std::pair{0, O_WRONLY}, {1, O_RDONLY}, {2, O_RDONLY}}) {
    if (fcntl(fd, F_GETFD) >= 0) continue;
    const int placeholder = open("/dev/null", flags);
    if (placeholder >= 0 && placeholder != fd) close(placeholder);
  }
  return {argv, argv + argc};
}

void KeepMemoryPrivate() {
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
#if defined(__linux__)
  // Linux only: others of the same user may not read the process's memory or environment.
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

NativeHandle StandardInput() {
  return STDIN_FILENO;
}

NativeHandle StandardOutput() {
  return STDOUT_FILENO;
}

NativeHandle StandardError() {
  return STDERR_FILENO;
}

const bool kHasDescriptorNumbers = true;

std::optional<NativeHandle> OpenDescriptor(int fd) {
  if (fd < 0 || fcntl(fd, F_GETFD) < 0) return std::nullopt;
  return fd;
}

// ---- Reading and writing. ----

NativeHandle OpenForReading(const std::string& path) {
  return Checked(open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

std::size_t Read(NativeHandle handle, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = read(handle, buffer, size);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) ThrowLastError();
  }
}

void Write(NativeHandle handle, std::string_view bytes) {
  // A terminal takes UTF-8 as it is in a UTF-8 locale, which is how the text is documented.
  while (!bytes.empty()) {
    const ssize_t written = write(handle, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) ThrowLastError();
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void SyncToDisk(NativeHandle handle) {
  Checked(fsync(handle));
}

void Close(NativeHandle handle) {
  close(handle);
}

void CloseReporting(NativeHandle handle) {
  // Not retried on EINTR: on Linux the descriptor is closed whatever close says.
  Checked(close(handle));
}

bool IsRegularFile(NativeHandle handle) {
  struct stat status {};
  return fstat(handle, &status) == 0 && S_ISREG(status.st_mode);
}

bool SameFile(NativeHandle one, NativeHandle other) {
  struct stat first {};
  struct stat second {};
  return fstat(one, &first) == 0 && fstat(other, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

bool CanGiveBack(NativeHandle handle) {
  return IsRegularFile(handle) && lseek(handle, 0, SEEK_CUR) >= 0;
}

void GiveBack(NativeHandle handle, std::size_t count) {
  lseek(handle, -static_cast<off_t>(count), SEEK_CUR);
}

// ---- The environment. ----

std::optional<std::string_view> EnvironmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

void ScrubEnvironmentVariable(const std::string& name) {
  // Every entry of that name is overwritten where it lies first (a program may be started with
  // two): the original environment stays readable from outside the process (in /proc) even after
  // it is removed from the list.
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, name.c_str(), name.size()) == 0 && (*entry)[name.size()] == '=') {
      char* value = *entry + name.size() + 1;
      SecureFill(value, 0, std::strlen(value));
    }
  }
  unsetenv(name.c_str());
}

// ---- Signals: one handler for the prompt's terminal and for the file removed if the run ends.

namespace {

// Every signal that can be caught and whose default ends the program; the real-time ones as well
// (RealTimeSignals below).
constexpr std::array kEndingSignals = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#if defined(SIGPOLL)
    SIGPOLL,
#endif
#if defined(SIGPWR)
    SIGPWR,
#endif
#if defined(SIGSTKFLT)
    SIGSTKFLT,
#endif
};
constexpr std::size_t kMostRealTimeSignals = 64;

std::vector<int> RealTimeSignals() {
  std::vector<int> signals;
#if defined(SIGRTMIN)
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
    signals.push_back(signalNumber);
#endif
  return signals;
}

// Both kinds, for the handlers and for the mask around the file's creation.
std::vector<int> EndingSignals() {
  std::vector<int> signals(kEndingSignals.begin(), kEndingSignals.end());
  const std::vector<int> realTime = RealTimeSignals();
  signals.insert(signals.end(), realTime.begin(), realTime.end());
  return signals;
}

// What the handler may touch: plain data set before the handler can run.
volatile std::sig_atomic_t gPrompting = 0;
int gTerminal = -1;
termios gSavedSettings;
termios gQuietSettings;
char gPrompt[64];
std::size_t gPromptLength = 0;
volatile std::sig_atomic_t gRemoving = 0;
char gRemovePath[4096];

struct SavedAction {
  int signalNumber;
  struct sigaction action;
};
std::array<SavedAction, kEndingSignals.size() + kMostRealTimeSignals + 1> gSavedActions;
std::size_t gSavedCount = 0;
bool gHandlersInstalled = false;

void WriteToTerminal(const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(gTerminal, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

void OnEndingSignal(int signalNumber) {
  if (gPrompting) tcsetattr(gTerminal, TCSAFLUSH, &gSavedSettings);
  if (gRemoving) unlink(gRemovePath);
  // Ends the program by the same signal once this handler returns, so its parent sees why.
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void OnStop(int signalNumber) {
  const int savedErrno = errno;
  if (gPrompting) tcsetattr(gTerminal, TCSAFLUSH, &gSavedSettings);
  signal(signalNumber, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signalNumber);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(signalNumber);  // stops here until continued
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  struct sigaction again {};
  again.sa_handler = OnStop;
  sigfillset(&again.sa_mask);
  again.sa_flags = SA_RESTART;
  sigaction(signalNumber, &again, nullptr);
  if (gPrompting) {
    // What was typed before the stop was discarded with the line: ask again from the start.
    tcsetattr(gTerminal, TCSAFLUSH, &gQuietSettings);
    WriteToTerminal("\n", 1);
    WriteToTerminal(gPrompt, gPromptLength);
  }
  errno = savedErrno;
}

void InstallHandler(std::size_t slot, int signalNumber, void (*handler)(int)) {
  gSavedActions[slot].signalNumber = signalNumber;
  sigaction(signalNumber, nullptr, &gSavedActions[slot].action);
  // A signal ignored from the start (nohup) stays ignored, and a handler already there (a
  // sanitizer's) stays in place.
  if ((gSavedActions[slot].action.sa_flags & SA_SIGINFO) != 0 ||
      gSavedActions[slot].action.sa_handler != SIG_DFL) {
    return;
  }
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, nullptr);
}

void UpdateHandlers() {
  const bool wanted = gPrompting || gRemoving;
  if (wanted == gHandlersInstalled) return;
  if (wanted) {
    gSavedCount = 0;
    for (const int signalNumber : EndingSignals()) {
      if (gSavedCount + 1 == gSavedActions.size()) break;
      InstallHandler(gSavedCount++, signalNumber, OnEndingSignal);
    }
    InstallHandler(gSavedCount++, SIGTSTP, OnStop);
  } else {
    for (std::size_t i = 0; i < gSavedCount; ++i) {
      sigaction(gSavedActions[i].signalNumber, &gSavedActions[i].action, nullptr);
    }
  }
  gHandlersInstalled = wanted;
}

void RemoveIfRunEnds(const std::string& path) {
  if (path.size() >= sizeof gRemovePath) return;  // no such path could have been created
  gRemoving = 0;
  std::memcpy(gRemovePath, path.c_str(), path.size() + 1);
  gRemoving = 1;
  UpdateHandlers();
}

}  // namespace

void KeepIfRunEnds() {
  gRemoving = 0;
  UpdateHandlers();
}

// ---- The terminal. ----

std::optional<Terminal> Terminal::Open() {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  termios settings;
  if (tcgetattr(fd, &settings) != 0) {
    close(fd);
    return std::nullopt;
  }
  return Terminal(fd);
}

Terminal::Terminal(Terminal&& other) noexcept
    : handle_(other.handle_),
      open_(std::exchange(other.open_, false)),
      prompting_(std::exchange(other.prompting_, false)) {}

Terminal::~Terminal() {
  if (!open_) return;
  if (prompting_) EndPrompt();
  close(handle_);
}

void Terminal::StartPrompt(std::string_view prompt) {
  if (!prompting_) {
    if (tcgetattr(handle_, &gSavedSettings) != 0) ThrowLastError();
    gQuietSettings = gSavedSettings;
    gQuietSettings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    gQuietSettings.c_lflag |= ECHONL;
  }
  gPrompting = 0;
  gTerminal = handle_;
  gPromptLength = std::min(prompt.size(), sizeof gPrompt);
  std::memcpy(gPrompt, prompt.data(), gPromptLength);
  gPrompting = 1;
  UpdateHandlers();
  // The first prompt discards what was typed before it with echo on; a second one keeps what was
  // typed ahead for it.
  if (!prompting_) tcsetattr(handle_, TCSAFLUSH, &gQuietSettings);
  prompting_ = true;
  WriteToTerminal(gPrompt, gPromptLength);
}

void Terminal::EndPrompt() {
  tcsetattr(handle_, TCSAFLUSH, &gSavedSettings);
  gPrompting = 0;
  prompting_ = false;
  UpdateHandlers();
}

// ---- Files. ----

FileKind KindOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return FileKind::Missing;
  if (S_ISREG(status.st_mode)) return FileKind::Regular;
  if (S_ISDIR(status.st_mode)) return FileKind::Directory;
  return FileKind::Other;
}

const std::string_view kPathSeparators = "/";

std::size_t LongestNameIn(const std::string& folder) {
  const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
}

std::string FolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

std::string FinalTarget(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path current = path;
  // As many links as the system itself follows; a longer chain is a loop, left to fail later.
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(current, error))) break;
    const fs::path next = fs::read_symlink(current, error);
    if (error) break;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return current.string();
}

std::optional<int> DescriptorNamedBy(const std::string& path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!path.starts_with(prefix)) continue;
    const char* first = path.data() + prefix.size();
    const char* last = path.data() + path.size();
    int fd = -1;
    const auto [end, error] = std::from_chars(first, last, fd);
    if (error == std::errc() && end == last && first != last && fd >= 0) return fd;
  }
  return std::nullopt;
}

NativeHandle CopyOfDescriptor(int fd) {
  return Checked(fcntl(fd, F_DUPFD_CLOEXEC, 3));
}

namespace {

// The rule the kernel applies to links with fs.protected_symlinks, applied whatever the setting:
// in a sticky folder anyone may write, only a link of the user or of the folder's owner leads on.
bool MayFollow(const std::string& link, const struct stat& linkStatus) {
  struct stat folder {};
  if (stat(FolderOf(link).c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || linkStatus.st_uid == geteuid() || linkStatus.st_uid == folder.st_uid;
}

}  // namespace

OutputPlace FindOutputPlace(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path current = path;
  // The links are followed here, each under the rule above, so that a new file is made beside the
  // file they end at; as many as the system follows before it calls it a loop.
  constexpr int kMostLinks = 40;
  int hop = 0;
  for (struct stat status{}; lstat(current.c_str(), &status) == 0 && S_ISLNK(status.st_mode);) {
    if (++hop > kMostLinks) Throw(ELOOP);
    if (!MayFollow(current.string(), status)) Throw(EACCES);
    std::error_code error;
    const fs::path next = fs::read_symlink(current, error);
    if (error) Throw(error.value());
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  OutputPlace place;
  place.file = current.string();
  // As `>` opens it, without creating or truncating it, and without following a link put there
  // since.
  const int fd = open(place.file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT) return place;
    if (errno == EISDIR) {
      place.kind = FileKind::Directory;
      return place;
    }
    ThrowLastError();
  }
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    const int error = errno;
    close(fd);
    Throw(error);
  }
  if (S_ISREG(status.st_mode)) {
    close(fd);
    place.kind = FileKind::Regular;
    return place;
  }
  // A device, pipe or socket is written as it is, without truncating it.
  place.kind = FileKind::Other;
  place.handle = fd;
  return place;
}

void CheckCanCreateFilesIn(const std::string& folder) {
  Checked(faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS));
}

std::optional<NativeHandle> CreateFileRemovedIfRunEnds(const std::string& path) {
  // The ending signals wait until the new file is noted for removal: one arriving between the two
  // would leave it behind.
  sigset_t ending;
  sigset_t previous;
  sigemptyset(&ending);
  for (const int signalNumber : EndingSignals()) sigaddset(&ending, signalNumber);
  sigprocmask(SIG_BLOCK, &ending, &previous);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  const int createErrno = errno;
  if (fd >= 0) RemoveIfRunEnds(path);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (fd >= 0) return fd;
  if (createErrno == EEXIST) return std::nullopt;
  Throw(createErrno);
}

NativeHandle OpenForWriting(const std::string& path) {
  return Checked(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
}

bool HasOtherNames(const std::string& file) {
  struct stat status {};
  return stat(file.c_str(), &status) == 0 && status.st_nlink > 1;
}

bool TakeAttributesOf(NativeHandle newFile, const std::string& file) {
  struct stat status {};
  if (stat(file.c_str(), &status) != 0) return false;
  // Owner first: a change of owner clears the permission bits it does not keep. Never setuid,
  // setgid or sticky: the output is data.
  if ((status.st_uid != geteuid() || status.st_gid != getegid()) &&
      fchown(newFile, status.st_uid, status.st_gid) != 0) {
    return false;
  }
  if (fchmod(newFile, status.st_mode & 0777) != 0) return false;
#if defined(__linux__)
  // Linux only: the extended attributes, ACLs among them (system.posix_acl_access).
  const ssize_t size = listxattr(file.c_str(), nullptr, 0);
  if (size < 0) return errno == ENOTSUP;
  std::vector<char> names(static_cast<std::size_t>(size));
  const ssize_t listed = listxattr(file.c_str(), names.data(), names.size());
  if (listed < 0) return false;
  std::vector<char> value;
  for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
    const char* name = names.data() + at;
    at += std::strlen(name) + 1;
    const ssize_t valueSize = getxattr(file.c_str(), name, nullptr, 0);
    if (valueSize < 0) return false;
    value.resize(static_cast<std::size_t>(valueSize));
    if (getxattr(file.c_str(), name, value.data(), value.size()) != valueSize ||
        fsetxattr(newFile, name, value.data(), value.size(), 0) != 0) {
      return false;
    }
  }
#endif
  return true;
}

void GiveNewFilePermissions(NativeHandle newFile) {
  const mode_t mask = umask(0);
  umask(mask);
  Checked(fchmod(newFile, 0666 & ~mask));
}

void RenameOver(const std::string& from, const std::string& to) {
  Checked(std::rename(from.c_str(), to.c_str()));
}

void RemoveFile(const std::string& path) {
  unlink(path.c_str());
}

}  // namespace velorna::cli::platform
