// SPDX-License-Identifier: MIT
// Every operating-system call of velorna-cli, so that the rest of the CLI is plain C++ and
// another system is one more implementation file: platform_posix.cpp (Linux and other POSIX
// systems) and platform_windows.cpp. These files hold mechanisms only; what the CLI allows, says
// and refuses is decided in cli/.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velorna::cli::platform {

// The program's arguments as UTF-8; standard input and output carry bytes unchanged from here on.
// A standard stream the program was started without fails when used, instead of becoming the
// first file the program opens.
std::vector<std::string> StartProgram(int argc, char** argv);

// "what: the system's reason" for the call that just failed.
std::string SystemErrorText(const std::string& what);

// The process never writes a core file, and others may not read its memory or environment.
void KeepMemoryPrivate();

// Descriptors: reading passphrases from them. Whether the system hands a program open descriptors
// by number, so that --passphrase-fd can mean anything.
extern const bool kHasDescriptorNumbers;
bool IsDescriptorOpen(int fd);
int OpenForReading(const std::string& path);  // -1 on failure
void CloseDescriptor(int fd);
// Up to `size` bytes; 0 at the end. Throws CliError naming `what` on failure.
std::size_t ReadSome(int fd, char* buffer, std::size_t size, const std::string& what);
// True for a descriptor open on a regular file, and for two open on the same file.
bool IsRegularFile(int fd);
bool SameFile(int fd, int other);
// True when the descriptor can be read in blocks and the bytes read past a line given back.
bool CanGiveBack(int fd);
void GiveBack(int fd, std::size_t count);

// The variable's value, as long as it is not scrubbed; nothing when it is not set.
std::optional<std::string_view> EnvironmentVariable(const std::string& name);
// Overwrites the variable's value where it lies and removes it, so that it cannot be read from
// the process any more.
void ScrubEnvironmentVariable(const std::string& name);

// The controlling terminal, for a passphrase typed without echo. While a prompt is up, echo is
// restored when a signal stops or ends the program, and turned off again with the prompt shown
// again when it continues.
class Terminal {
 public:
  // Nothing when the process has no controlling terminal.
  static std::optional<Terminal> Open();
  Terminal(Terminal&& other) noexcept;
  Terminal& operator=(Terminal&&) = delete;
  ~Terminal();

  int Descriptor() const { return fd_; }
  // Shows `prompt` with echo off; until the terminal is closed, a stop and continue shows it
  // again.
  void StartPrompt(std::string_view prompt);

 private:
  explicit Terminal(int fd) : fd_(fd) {}
  void EndPrompt();
  int fd_ = -1;
  bool prompting_ = false;
};

// Files for -o.
enum class FileKind { Missing, Regular, Directory, Other };
// The descriptor a name stands for by itself ("/dev/stdout", "/dev/fd/N", "/proc/self/fd/N"):
// the output goes to that descriptor as it is set up, not to a file opened anew.
std::optional<int> DescriptorNamedBy(const std::string& path);
// A stream writing to descriptor `fd` itself (standard output for 1); nullptr with errno set.
std::FILE* StreamOnDescriptor(int fd);

// Where -o's output goes, found as the shell's `>` would find it, without creating or truncating
// anything: a symbolic link is followed only where the system lets `>` follow it (in a sticky
// folder anyone may write, a link owned by the user or by the folder's owner), a loop of links
// fails, and an existing file must be writable.
struct OutputPlace {
  FileKind kind = FileKind::Missing;
  std::string file;             // the path the output goes to, with every link followed
  std::FILE* stream = nullptr;  // FileKind::Other: opened for writing where it is
};
bool FindOutputPlace(const std::string& path, OutputPlace& place);  // false with errno set
// The folder a path lies in, as a name to show and to check.
std::string FolderOf(const std::string& path);
bool CanCreateFilesIn(const std::string& folder);  // false with errno set
// The name pattern, ending in XXXXXX, for a temporary file beside `file` in its folder: short
// enough for the folder whatever the length of the file's own name.
std::string TemporaryNameBeside(const std::string& file);
// True when `file` has more names than one (hard links): replacing it would part them.
bool HasOtherNames(const std::string& file);
// Gives the temporary file the owner, group, permissions, ACLs and extended attributes of the
// existing `file` it is to replace; false (errno set) where the system does not allow it.
bool TakeAttributesOf(std::FILE* temporary, const std::string& file);
FileKind KindOf(const std::string& path);  // follows symbolic links
// The path a chain of symbolic links ends at (the path itself when it is no link), whether or not
// that last file exists; links are followed without the checks FindOutputPlace makes.
std::string FinalTarget(const std::string& path);
// Permission bits for the output: an existing file's, or those umask gives a new file.
unsigned PermissionsFor(const std::string& path);
// A new file only the owner can read, named from `pattern` ending in XXXXXX (which is replaced).
// From the moment it exists until ClearRemoveOnInterrupt, every signal that can be caught and
// would end the program removes it before the program ends by the same signal. Only one such
// file at a time.
std::FILE* CreateTemporaryFile(std::string& pattern);
std::FILE* OpenForWriting(const std::string& path);
std::FILE* OpenStreamForReading(const std::string& path);  // nullptr with errno set on failure
bool SetPermissions(std::FILE* file, unsigned permissions);
bool SyncToDisk(std::FILE* file);
bool RenameOver(const std::string& from, const std::string& to);
void RemoveFile(const std::string& path);

// The temporary file is renamed or removed: an ending signal no longer removes anything.
void ClearRemoveOnInterrupt();

}  // namespace velorna::cli::platform
