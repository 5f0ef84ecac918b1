// SPDX-License-Identifier: MIT
#include "cli/output_file.h"

#include <utility>

#include "cli/cli_error.h"
#include "cli/platform.h"
#include "cli/shown_name.h"

namespace velorna::cli {

namespace {

constexpr std::size_t kBufferSize = 1 << 18;

std::FILE* Buffered(std::FILE* stream) {
  std::setvbuf(stream, nullptr, _IOFBF, kBufferSize);
  return stream;
}

}  // namespace

void Output::Fail(const std::string& reason) const {
  throw CliError("cannot write " + shownName_ + ": " + reason);
}

void Output::FailWithLastError() const {
  throw CliError(platform::SystemErrorText("cannot write " + shownName_));
}

Output::Output(const std::optional<std::string>& path) {
  if (!path || *path == "-") {
    stream_ = Buffered(stdout);
    return;
  }
  shownName_ = ShownName(*path);
  // The shell's own descriptor, with whatever it set up (appending to a file, a pipe).
  if (const std::optional<int> fd = platform::DescriptorNamedBy(*path)) {
    stream_ = platform::StreamOnDescriptor(*fd);
    if (stream_ == nullptr) Fail(platform::SystemErrorText("descriptor " + std::to_string(*fd)));
    Buffered(stream_);
    kind_ = *fd == 1 ? Kind::StandardOutput : Kind::Direct;
    return;
  }
  platform::OutputPlace place;
  if (!platform::FindOutputPlace(*path, place)) FailWithLastError();
  switch (place.kind) {
    case platform::FileKind::Directory:
      Fail("it is a directory");
    case platform::FileKind::Other:
      // A device, pipe or socket is written as it is: a file renamed over it would replace it.
      stream_ = Buffered(place.stream);
      kind_ = Kind::Direct;
      return;
    case platform::FileKind::Missing:
    case platform::FileKind::Regular:
      break;
  }
  kind_ = Kind::Replace;
  file_ = place.file;
  exists_ = place.kind == platform::FileKind::Regular;
  // The temporary file is made in F's folder: a folder that takes no new file fails now, under
  // its own name, rather than after the whole input was read.
  const std::string folder = platform::FolderOf(file_);
  if (!platform::CanCreateFilesIn(folder)) {
    Fail(platform::SystemErrorText("cannot make a file in folder " + ShownName(folder)));
  }
}

void Output::Open() {
  if (kind_ != Kind::Replace || stream_ != nullptr) return;
  temporary_ = platform::TemporaryNameBeside(file_);
  // Only its owner can read it while it is written (it may be decoded plain text); it takes F's
  // attributes just before it replaces F.
  stream_ = platform::CreateTemporaryFile(temporary_);
  if (stream_ == nullptr) FailWithLastError();
  Buffered(stream_);
}

Output::~Output() {
  if (kind_ == Kind::StandardOutput || committed_ || stream_ == nullptr) return;
  std::fclose(stream_);
  if (kind_ == Kind::Replace) {
    platform::RemoveFile(temporary_);
    platform::ClearRemoveOnInterrupt();
  }
}

// F's other names, or an owner this user cannot give the temporary file, are kept by writing the
// finished output into F itself.
void Output::WriteInPlace() {
  std::FILE* source = platform::OpenStreamForReading(temporary_);
  if (source == nullptr) FailWithLastError();
  std::FILE* target = platform::OpenForWriting(file_);
  bool written = target != nullptr;
  char buffer[1 << 16];
  while (written) {
    const std::size_t count = std::fread(buffer, 1, sizeof buffer, source);
    if (count == 0) {
      written = !std::ferror(source);
      break;
    }
    written = std::fwrite(buffer, 1, count, target) == count;
  }
  written = written && std::fflush(target) == 0 && platform::SyncToDisk(target);
  const std::string reason = platform::SystemErrorText("cannot write it in place");
  std::fclose(source);
  if (target != nullptr && std::fclose(target) != 0) written = false;
  if (!written) Fail(reason);
}

void Output::Commit() {
  const std::string name = kind_ == Kind::StandardOutput ? "standard output" : shownName_;
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) {
    throw CliError(platform::SystemErrorText("cannot write " + name));
  }
  if (kind_ == Kind::StandardOutput) return;
  committed_ = true;  // the stream is closed below either way
  if (kind_ == Kind::Direct) {
    if (std::fclose(std::exchange(stream_, nullptr)) != 0) FailWithLastError();
    return;
  }
  struct RemoveTemporary {
    const std::string& path;
    ~RemoveTemporary() {
      platform::RemoveFile(path);
      platform::ClearRemoveOnInterrupt();
    }
  };
  const bool inPlace =
      exists_ && (platform::HasOtherNames(file_) || !platform::TakeAttributesOf(stream_, file_));
  if (!exists_ && !platform::SetPermissions(stream_, platform::PermissionsFor(file_))) {
    const RemoveTemporary remove{temporary_};
    std::fclose(std::exchange(stream_, nullptr));
    FailWithLastError();
  }
  if (!platform::SyncToDisk(stream_)) {
    const RemoveTemporary remove{temporary_};
    std::fclose(std::exchange(stream_, nullptr));
    FailWithLastError();
  }
  const bool closed = std::fclose(std::exchange(stream_, nullptr)) == 0;
  if (inPlace && closed) {
    const RemoveTemporary remove{temporary_};
    WriteInPlace();
    return;
  }
  if (!closed || !platform::RenameOver(temporary_, file_)) {
    const std::string reason = platform::SystemErrorText("cannot replace it");
    const RemoveTemporary remove{temporary_};
    Fail(reason);
  }
  platform::ClearRemoveOnInterrupt();
}

}  // namespace velorna::cli
