// SPDX-License-Identifier: MIT
// The system calls velorna-cli makes, in the CLI's own terms: files opened, read, written and put
// in another's place, the terminal without echo, the signals that end a run. One implementation
// file per system: platform_posix.cpp (Linux and other POSIX systems) and platform_windows.cpp.
// They hold system calls only; what the CLI names its files, what it does when a run is ended and
// what it tells the user is decided in cli/, above them.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velorna::cli::platform {

// An open file, pipe, device or console as the system names it: a descriptor on POSIX, a HANDLE
// on Windows.
#if defined(_WIN32)
using NativeHandle = void*;
#else
using NativeHandle = int;
#endif

// A system call that failed: the system's own error code, and its own words for it (what()).
class SystemError : public std::runtime_error {
 public:
  SystemError(long code, const std::string& message) : std::runtime_error(message), code_(code) {}
  long Code() const { return code_; }

 private:
  long code_;
};

// The program's arguments as UTF-8. A standard stream the program was started without fails when
// used, instead of becoming the first file the program opens.
std::vector<std::string> StartProgram(int argc, char** argv);

// The process never writes a core file, and others may not read its memory or environment.
void KeepMemoryPrivate();

NativeHandle StandardInput();
NativeHandle StandardOutput();
NativeHandle StandardError();

// Whether the system hands a program open descriptors by number, so that --passphrase-fd can
// mean anything; and the handle of such a descriptor while it is open.
extern const bool kHasDescriptorNumbers;
std::optional<NativeHandle> OpenDescriptor(int fd);

// ---- Reading and writing. Every call that can fail throws SystemError. ----

// Others may write, rename and replace the file meanwhile.
NativeHandle OpenForReading(const std::string& path);
// Up to `size` bytes; 0 at the end.
std::size_t Read(NativeHandle handle, char* buffer, std::size_t size);
// All of `bytes`. A console shows the UTF-8 text as the user's characters (on Windows through the
// console's wide calls, whatever its code page); files and pipes get the bytes unchanged.
void Write(NativeHandle handle, std::string_view bytes);
void SyncToDisk(NativeHandle handle);
// Close reports nothing (for a way out after a failure); CloseReporting reports what the system
// says on closing, such as a write it had delayed.
void Close(NativeHandle handle);
void CloseReporting(NativeHandle handle);

// True for a handle on a regular file, and for two on the same file.
bool IsRegularFile(NativeHandle handle);
bool SameFile(NativeHandle one, NativeHandle other);
// True when the handle can be read in blocks and the bytes read past a line given back.
bool CanGiveBack(NativeHandle handle);
void GiveBack(NativeHandle handle, std::size_t count);

// ---- The environment. ----

// The variable's value, as long as it is not scrubbed; nothing when it is not set.
std::optional<std::string_view> EnvironmentVariable(const std::string& name);
// Overwrites the variable's value where it lies and removes it, so that it cannot be read from
// the process any more.
void ScrubEnvironmentVariable(const std::string& name);

// ---- The terminal. ----

// The controlling terminal (the console), for a passphrase typed without echo. While a prompt is
// up, echo is restored when a signal stops or ends the run, and turned off again with the prompt
// shown again when it continues.
class Terminal {
 public:
  // Nothing when the process has no controlling terminal.
  static std::optional<Terminal> Open();
  Terminal(Terminal&& other) noexcept;
  Terminal& operator=(Terminal&&) = delete;
  ~Terminal();

  NativeHandle Handle() const { return handle_; }
  // Shows `prompt` with echo off; until the terminal is closed, a stop and continue shows it
  // again.
  void StartPrompt(std::string_view prompt);

 private:
  explicit Terminal(NativeHandle handle) : handle_(handle) {}
  void EndPrompt();
  NativeHandle handle_;
  bool open_ = true;
  bool prompting_ = false;
};

// ---- Files, and putting one in another's place. ----

enum class FileKind { Missing, Regular, Directory, Other };
FileKind KindOf(const std::string& path);  // follows symbolic links

// What separates a folder from the name in it ("/" on POSIX; "\\", "/" and a drive's ":" on
// Windows), and the longest name a folder takes, in bytes of UTF-8.
extern const std::string_view kPathSeparators;
std::size_t LongestNameIn(const std::string& folder);
// The folder a path lies in, as a name to show and to check.
std::string FolderOf(const std::string& path);

// The descriptor a name stands for by itself ("/dev/stdout", "/dev/fd/N", "/proc/self/fd/N"):
// the output goes to that descriptor as it is set up, not to a file opened anew. A handle of its
// own on it, to write and close.
std::optional<int> DescriptorNamedBy(const std::string& path);
NativeHandle CopyOfDescriptor(int fd);

// Where output to `path` goes, found as the shell's `>` would find it, without creating or
// truncating anything: a symbolic link is followed only where the system lets `>` follow it (in a
// sticky folder anyone may write, a link owned by the user or by the folder's owner), a loop of
// links fails, and an existing file must be writable.
struct OutputPlace {
  FileKind kind = FileKind::Missing;
  std::string file;          // the path the output goes to, with every link followed
  NativeHandle handle = {};  // FileKind::Other: opened for writing where it is
};
OutputPlace FindOutputPlace(const std::string& path);
// The path a chain of symbolic links ends at (the path itself when it is no link), whether or not
// that last file exists; links are followed without the checks FindOutputPlace makes.
std::string FinalTarget(const std::string& path);
// Throws unless this user may make a file in `folder`, where the system can tell beforehand.
void CheckCanCreateFilesIn(const std::string& folder);

// A new file at `path`, only the owner can read it, and nobody else opens it while it is written;
// nothing when a file of that name exists already. From the moment it exists until
// KeepIfRunEnds, a signal (Ctrl+C, the console closing) that ends the run removes it first. One
// such file at a time.
std::optional<NativeHandle> CreateFileRemovedIfRunEnds(const std::string& path);
void KeepIfRunEnds();
// Truncates or makes the file.
NativeHandle OpenForWriting(const std::string& path);

// True when `file` has more names than one (hard links): replacing it would part them.
bool HasOtherNames(const std::string& file);
// Gives a new file the owner, group, permissions, ACLs and extended attributes of the existing
// `file` it is to replace; false where the system does not allow it.
bool TakeAttributesOf(NativeHandle newFile, const std::string& file);
// Gives a new file the permissions any new file gets (the umask's), never more than read and
// write.
void GiveNewFilePermissions(NativeHandle newFile);
void RenameOver(const std::string& from, const std::string& to);
void RemoveFile(const std::string& path);

}  // namespace velorna::cli::platform
