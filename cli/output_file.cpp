// SPDX-License-Identifier: MIT
#include "cli/output_file.h"

#include <utility>

#include "cli/cli_error.h"
#include "cli/platform.h"

namespace velorna::cli {

namespace {

constexpr std::size_t kBufferSize = 1 << 18;

std::FILE* Buffered(std::FILE* stream) {
  std::setvbuf(stream, nullptr, _IOFBF, kBufferSize);
  return stream;
}

}  // namespace

Output::Output(const std::optional<std::string>& path) {
  if (!path || *path == "-") {
    stream_ = Buffered(stdout);
    return;
  }
  // Through a symbolic link to the file it names: the link stays a link, the file it points to
  // gets the output, and the temporary file beside that file renames within one file system.
  path_ = platform::FinalTarget(*path);
  switch (platform::KindOf(path_)) {
    case platform::FileKind::Directory:
      throw CliError("cannot write " + *path + ": it is a directory");
    case platform::FileKind::Other:
      // A device, pipe or socket is written as it is: a file renamed over it would replace it.
      stream_ = platform::OpenForWriting(path_);
      if (stream_ == nullptr) throw CliError(platform::SystemErrorText("cannot write " + *path));
      Buffered(stream_);
      direct_ = true;
      return;
    case platform::FileKind::Missing:
    case platform::FileKind::Regular:
      break;
  }
  const std::size_t slash = path_.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  temporary_ = directory + "." + name + ".velorna-XXXXXX";
  // Only its owner can read it while it is written (it may be decoded plain text); it takes F's
  // permissions just before it replaces F.
  stream_ = platform::CreateTemporaryFile(temporary_);
  if (stream_ == nullptr) throw CliError(platform::SystemErrorText("cannot write " + *path));
  Buffered(stream_);
}

Output::~Output() {
  if (path_.empty() || committed_) return;
  std::fclose(stream_);
  if (!direct_) {
    platform::RemoveFile(temporary_);
    platform::ClearRemoveOnInterrupt();
  }
}

void Output::Commit() {
  const std::string shownName = path_.empty() ? "standard output" : path_;
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) {
    throw CliError(platform::SystemErrorText("cannot write " + shownName));
  }
  if (path_.empty()) return;
  if (direct_) {
    committed_ = true;
    if (std::fclose(std::exchange(stream_, nullptr)) != 0) {
      throw CliError(platform::SystemErrorText("cannot write " + shownName));
    }
    return;
  }
  if (!platform::SetPermissions(stream_, platform::PermissionsFor(path_)) ||
      !platform::SyncToDisk(stream_)) {
    throw CliError(platform::SystemErrorText("cannot write " + shownName));
  }
  const int closed = std::fclose(stream_);
  stream_ = nullptr;
  committed_ = true;  // the stream is gone either way
  const bool renamed = closed == 0 && platform::RenameOver(temporary_, path_);
  if (!renamed) {
    const std::string reason = platform::SystemErrorText("cannot write " + shownName);
    platform::RemoveFile(temporary_);
    platform::ClearRemoveOnInterrupt();
    throw CliError(reason);
  }
  platform::ClearRemoveOnInterrupt();
}

}  // namespace velorna::cli
