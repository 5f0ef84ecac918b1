// SPDX-License-Identifier: MIT
#include "cli/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>

#include "cli/cli_error.h"

namespace velorna::cli {

namespace {

constexpr std::size_t kBufferSize = 1 << 18;

// Writing beside the file a symbolic link points to keeps the link, and keeps the rename within
// one file system.
std::string ResolvedTarget(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                         &std::free);
    if (resolved) return resolved.get();
  }
  return path;
}

mode_t ModeForNewFile(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) return status.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

Output::Output(const std::optional<std::string>& path) {
  if (!path || *path == "-") {
    stream_ = stdout;
    std::setvbuf(stream_, nullptr, _IOFBF, kBufferSize);
    return;
  }
  path_ = ResolvedTarget(*path);
  struct stat status {};
  if (stat(path_.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    throw CliError("cannot write " + *path + ": it is a directory");
  }
  if (stat(path_.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    // A device, pipe or socket is written as it is: a file renamed over it would replace it.
    stream_ = std::fopen(path_.c_str(), "wb");
    if (stream_ == nullptr) throw CliError(SystemErrorText("cannot write " + *path));
    std::setvbuf(stream_, nullptr, _IOFBF, kBufferSize);
    direct_ = true;
    return;
  }
  const std::size_t slash = path_.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  temporary_ = directory + "." + name + ".velorna-XXXXXX";
  const int fd = mkstemp(temporary_.data());
  if (fd < 0) throw CliError(SystemErrorText("cannot write " + *path));
  fchmod(fd, ModeForNewFile(path_));
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    close(fd);
    unlink(temporary_.c_str());
    throw CliError(SystemErrorText("cannot write " + *path));
  }
  std::setvbuf(stream_, nullptr, _IOFBF, kBufferSize);
}

Output::~Output() {
  if (path_.empty() || committed_) return;
  std::fclose(stream_);
  if (!direct_) unlink(temporary_.c_str());
}

void Output::Commit() {
  const std::string shownName = path_.empty() ? "standard output" : path_;
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) {
    throw CliError(SystemErrorText("cannot write " + shownName));
  }
  if (path_.empty()) return;
  if (direct_) {
    committed_ = true;
    if (std::fclose(std::exchange(stream_, nullptr)) != 0) {
      throw CliError(SystemErrorText("cannot write " + shownName));
    }
    return;
  }
  if (fsync(fileno(stream_)) != 0) throw CliError(SystemErrorText("cannot write " + shownName));
  const int closed = std::fclose(stream_);
  stream_ = nullptr;
  committed_ = true;  // the stream is gone either way
  if (closed != 0 || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    const std::string reason = SystemErrorText("cannot write " + shownName);
    unlink(temporary_.c_str());
    throw CliError(reason);
  }
}

}  // namespace velorna::cli
