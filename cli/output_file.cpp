// SPDX-License-Identifier: MIT
#include "cli/output_file.h"

#include <utility>

#include "cli/cli_error.h"
#include "cli/shown_name.h"
#include "cli/temporary_name.h"

namespace velorna::cli {

namespace {

// Closes a handle on the way out, unless it was closed already.
struct HandleCloser {
  std::optional<platform::NativeHandle> handle;
  ~HandleCloser() {
    if (handle) platform::Close(*handle);
  }
};

// So many names taken beside the same file mean something other than chance.
constexpr int kMostTemporaryNames = 100;

}  // namespace

void Output::Fail(const std::string& reason) const {
  throw CliError("cannot write " + shownName_ + ": " + reason);
}

Output::Output(const std::optional<std::string>& path) {
  buffer_.reserve(kBufferSize);
  handle_ = platform::StandardOutput();
  if (!path || *path == "-") return;
  shownName_ = ShownName(*path);
  try {
    // The shell's own descriptor, with whatever it set up (appending to a file, a pipe).
    if (const std::optional<int> fd = platform::DescriptorNamedBy(*path)) {
      if (*fd == 1) return;
      try {
        handle_ = platform::CopyOfDescriptor(*fd);
      } catch (const platform::SystemError& error) {
        throw SystemFailure("cannot write " + shownName_ + ": descriptor " + std::to_string(*fd),
                            error);
      }
      open_ = true;
      kind_ = Kind::Direct;
      return;
    }
    const platform::OutputPlace place = platform::FindOutputPlace(*path);
    switch (place.kind) {
      case platform::FileKind::Directory:
        Fail("it is a directory");
      case platform::FileKind::Other:
        // A device, pipe or socket is written as it is: a file renamed over it would replace it.
        handle_ = place.handle;
        open_ = true;
        kind_ = Kind::Direct;
        return;
      case platform::FileKind::Missing:
      case platform::FileKind::Regular:
        break;
    }
    kind_ = Kind::Replace;
    file_ = place.file;
    exists_ = place.kind == platform::FileKind::Regular;
  } catch (const platform::SystemError& error) {
    throw SystemFailure("cannot write " + shownName_, error);
  }
  // The temporary file is made in F's folder: a folder that takes no new file fails now, under
  // its own name, rather than after the whole input was read.
  const std::string folder = platform::FolderOf(file_);
  try {
    platform::CheckCanCreateFilesIn(folder);
  } catch (const platform::SystemError& error) {
    throw SystemFailure(
        "cannot write " + shownName_ + ": cannot make a file in folder " + ShownName(folder),
        error);
  }
}

void Output::Open() {
  if (kind_ != Kind::Replace || open_) return;
  try {
    CreateTemporary();
  } catch (const platform::SystemError& error) {
    throw SystemFailure("cannot write " + shownName_, error);
  }
}

// Only its owner can read it while it is written (it may be decoded plain text); it takes F's
// attributes just before it replaces F. A signal that ends the run removes it.
void Output::CreateTemporary() {
  const std::size_t longest = platform::LongestNameIn(platform::FolderOf(file_));
  for (int attempt = 0; attempt < kMostTemporaryNames; ++attempt) {
    temporary_ = TemporaryNameBeside(file_, UniqueLetters(), platform::kPathSeparators, longest);
    if (const std::optional<platform::NativeHandle> handle =
            platform::CreateFileRemovedIfRunEnds(temporary_)) {
      handle_ = *handle;
      open_ = true;
      return;
    }
  }
  Fail("every temporary name tried beside it was taken");
}

Output::~Output() {
  if (committed_ || !open_) return;
  platform::Close(handle_);
  if (kind_ == Kind::Replace) {
    platform::RemoveFile(temporary_);
    platform::KeepIfRunEnds();
  }
}

void Output::Write(std::string_view bytes) {
  if (buffer_.size() + bytes.size() <= kBufferSize) {
    buffer_.append(bytes);
    return;
  }
  try {
    platform::Write(handle_, buffer_);
    buffer_.clear();
    // A piece as large as the buffer goes as it is, without a copy.
    if (bytes.size() >= kBufferSize) {
      platform::Write(handle_, bytes);
    } else {
      buffer_.append(bytes);
    }
  } catch (const platform::SystemError& error) {
    throw SystemFailure("cannot write the output", error);
  }
}

void Output::Flush(const std::string& name) {
  try {
    platform::Write(handle_, std::exchange(buffer_, {}));
  } catch (const platform::SystemError& error) {
    throw SystemFailure("cannot write " + name, error);
  }
}

// F's other names, or an owner this user cannot give the temporary file, are kept by writing the
// finished output into F itself.
void Output::WriteInPlace() {
  try {
    HandleCloser source{platform::OpenForReading(temporary_)};
    HandleCloser target{platform::OpenForWriting(file_)};
    std::string block(1 << 16, '\0');
    while (const std::size_t count = platform::Read(*source.handle, block.data(), block.size())) {
      platform::Write(*target.handle, std::string_view(block.data(), count));
    }
    platform::SyncToDisk(*target.handle);
    platform::CloseReporting(*std::exchange(target.handle, std::nullopt));
  } catch (const platform::SystemError& error) {
    throw SystemFailure("cannot write " + shownName_ + ": cannot write it in place", error);
  }
}

void Output::ReplaceFile() {
  struct RemoveTemporary {
    const std::string& path;
    ~RemoveTemporary() {
      platform::RemoveFile(path);
      platform::KeepIfRunEnds();
    }
  };
  try {
    const bool inPlace =
        exists_ && (platform::HasOtherNames(file_) || !platform::TakeAttributesOf(handle_, file_));
    try {
      if (!exists_) platform::GiveNewFilePermissions(handle_);
      platform::SyncToDisk(handle_);
      open_ = false;
      platform::CloseReporting(handle_);
    } catch (const platform::SystemError&) {
      if (std::exchange(open_, false)) platform::Close(handle_);
      const RemoveTemporary remove{temporary_};
      throw;
    }
    if (inPlace) {
      const RemoveTemporary remove{temporary_};
      WriteInPlace();
      return;
    }
  } catch (const platform::SystemError& error) {
    throw SystemFailure("cannot write " + shownName_, error);
  }
  try {
    platform::RenameOver(temporary_, file_);
  } catch (const platform::SystemError& error) {
    const RemoveTemporary remove{temporary_};
    throw SystemFailure("cannot write " + shownName_ + ": cannot replace it", error);
  }
  platform::KeepIfRunEnds();
}

void Output::Commit() {
  Flush(kind_ == Kind::StandardOutput ? "standard output" : shownName_);
  if (kind_ == Kind::StandardOutput) return;
  committed_ = true;  // the handle is closed below either way
  if (kind_ == Kind::Direct) {
    open_ = false;
    try {
      platform::CloseReporting(handle_);
    } catch (const platform::SystemError& error) {
      throw SystemFailure("cannot write " + shownName_, error);
    }
    return;
  }
  ReplaceFile();
}

}  // namespace velorna::cli
