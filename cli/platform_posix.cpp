// SPDX-License-Identifier: MIT
// The POSIX implementation of the CLI's platform interface.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "cli/cli_error.h"
#include "cli/platform.h"
#include "crypto/secure_wipe.h"

namespace velorna::cli::platform {

std::vector<std::string> StartProgram(int argc, char** argv) {
  // A closed descriptor 0, 1 or 2 would be taken by the next file opened: standard input would
  // read the output's temporary file, or messages land in it. /dev/null opened the other way round
  // holds each place, so that reading or writing it fails as it would have.
  for (const auto& [fd, flags] : {std::pair{0, O_WRONLY}, {1, O_RDONLY}, {2, O_RDONLY}}) {
    if (IsDescriptorOpen(fd)) continue;
    const int placeholder = open("/dev/null", flags);
    if (placeholder >= 0 && placeholder != fd) close(placeholder);
  }
  return {argv, argv + argc};
}

std::string SystemErrorText(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

void KeepMemoryPrivate() {
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

bool IsDescriptorOpen(int fd) {
  return fcntl(fd, F_GETFD) >= 0;
}

int OpenForReading(const std::string& path) {
  return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

void CloseDescriptor(int fd) {
  close(fd);
}

std::size_t ReadSome(int fd, char* buffer, std::size_t size, const std::string& what) {
  for (;;) {
    const ssize_t count = read(fd, buffer, size);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) throw CliError(SystemErrorText("cannot read " + what));
  }
}

bool CanGiveBack(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && lseek(fd, 0, SEEK_CUR) >= 0;
}

void GiveBack(int fd, std::size_t count) {
  lseek(fd, -static_cast<off_t>(count), SEEK_CUR);
}

std::optional<std::string_view> EnvironmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

void ScrubEnvironmentVariable(const std::string& name) {
  // Overwritten where it lies first: the original environment stays readable from outside the
  // process (in /proc) even after it is removed from the list.
  if (char* value = std::getenv(name.c_str())) SecureFill(value, 0, std::strlen(value));
  unsetenv(name.c_str());
}

bool WriteToStream(std::FILE* stream, std::string_view bytes) {
  // A terminal takes UTF-8 as it is in a UTF-8 locale, which is how the text is documented.
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

std::ptrdiff_t ReadLine(char** buffer, std::size_t* capacity, std::FILE* input) {
  return getline(buffer, capacity, input);
}

// ---- Signals: one handler for the prompt's terminal and for the output's temporary file. ----

namespace {

constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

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
std::array<SavedAction, kEndingSignals.size() + 1> gSavedActions;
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
  // A signal ignored from the start (nohup) stays ignored.
  if (gSavedActions[slot].action.sa_handler == SIG_IGN) return;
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
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      InstallHandler(i, kEndingSignals[i], OnEndingSignal);
    }
    InstallHandler(kEndingSignals.size(), SIGTSTP, OnStop);
  } else {
    for (const SavedAction& saved : gSavedActions) {
      sigaction(saved.signalNumber, &saved.action, nullptr);
    }
  }
  gHandlersInstalled = wanted;
}

void RemoveOnInterrupt(const std::string& path) {
  if (path.size() >= sizeof gRemovePath) return;  // no such path could have been created
  gRemoving = 0;
  std::memcpy(gRemovePath, path.c_str(), path.size() + 1);
  gRemoving = 1;
  UpdateHandlers();
}

}  // namespace

void ClearRemoveOnInterrupt() {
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
    : fd_(std::exchange(other.fd_, -1)), prompting_(std::exchange(other.prompting_, false)) {}

Terminal::~Terminal() {
  if (prompting_) EndPrompt();
  if (fd_ >= 0) close(fd_);
}

void Terminal::StartPrompt(std::string_view prompt) {
  if (!prompting_) {
    if (tcgetattr(fd_, &gSavedSettings) != 0) {
      throw CliError(SystemErrorText("cannot use the terminal"));
    }
    gQuietSettings = gSavedSettings;
    gQuietSettings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    gQuietSettings.c_lflag |= ECHONL;
  }
  gPrompting = 0;
  gTerminal = fd_;
  gPromptLength = std::min(prompt.size(), sizeof gPrompt);
  std::memcpy(gPrompt, prompt.data(), gPromptLength);
  gPrompting = 1;
  UpdateHandlers();
  // The first prompt discards what was typed before it with echo on; a second one keeps what was
  // typed ahead for it.
  if (!prompting_) tcsetattr(fd_, TCSAFLUSH, &gQuietSettings);
  prompting_ = true;
  WriteToTerminal(gPrompt, gPromptLength);
}

void Terminal::EndPrompt() {
  tcsetattr(fd_, TCSAFLUSH, &gSavedSettings);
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

unsigned PermissionsFor(const std::string& path) {
  struct stat status {};
  // Never setuid, setgid or sticky: the output is data.
  if (stat(path.c_str(), &status) == 0) return status.st_mode & 0777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

std::FILE* CreateTemporaryFile(std::string& pattern) {
  // The ending signals wait until the new file is registered for removal: one arriving between
  // the two would leave it behind.
  sigset_t ending;
  sigset_t previous;
  sigemptyset(&ending);
  for (const int signalNumber : kEndingSignals) sigaddset(&ending, signalNumber);
  sigprocmask(SIG_BLOCK, &ending, &previous);
  const int fd = mkstemp(pattern.data());
  const int createErrno = errno;
  if (fd >= 0) RemoveOnInterrupt(pattern);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (fd < 0) {
    errno = createErrno;
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    const int savedErrno = errno;
    close(fd);
    unlink(pattern.c_str());
    ClearRemoveOnInterrupt();
    errno = savedErrno;
  }
  return file;
}

std::FILE* OpenForWriting(const std::string& path) {
  return std::fopen(path.c_str(), "wb");
}

std::FILE* OpenStreamForReading(const std::string& path) {
  return std::fopen(path.c_str(), "rb");
}

bool SetPermissions(std::FILE* file, unsigned permissions) {
  return fchmod(fileno(file), static_cast<mode_t>(permissions)) == 0;
}

bool SyncToDisk(std::FILE* file) {
  return fsync(fileno(file)) == 0;
}

bool RenameOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

void RemoveFile(const std::string& path) {
  unlink(path.c_str());
}

}  // namespace velorna::cli::platform
