// SPDX-License-Identifier: MIT
// Every operating-system call of velorna-cli, so that the rest of the CLI is plain C++ and
// another system is one more implementation file (platform_posix.cpp is the POSIX one).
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

// Descriptors: reading passphrases from them.
bool IsDescriptorOpen(int fd);
int OpenForReading(const std::string& path);  // -1 on failure
void CloseDescriptor(int fd);
// Up to `size` bytes; 0 at the end. Throws CliError naming `what` on failure.
std::size_t ReadSome(int fd, char* buffer, std::size_t size, const std::string& what);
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

// POSIX getline: a line with its line break into a buffer from malloc that grows as needed; its
// length, or -1 at the end of the input or on failure (errno set).
std::ptrdiff_t ReadLine(char** buffer, std::size_t* capacity, std::FILE* input);

// Writes all of `bytes`; false on failure, with errno set (EPIPE when a pipe's reader has gone).
// A console shows the UTF-8 text as the user's characters (on Windows through the console's wide
// calls, whatever its code page); files and pipes get the bytes unchanged.
bool WriteToStream(std::FILE* stream, std::string_view bytes);

// Files for -o.
enum class FileKind { Missing, Regular, Directory, Other };
FileKind KindOf(const std::string& path);  // follows symbolic links
// The path a chain of symbolic links ends at (the path itself when it is no link), whether or not
// that last file exists.
std::string FinalTarget(const std::string& path);
// Permission bits for the output: an existing file's, or those umask gives a new file.
unsigned PermissionsFor(const std::string& path);
// A new file only the owner can read, named from `pattern` ending in XXXXXX (which is replaced).
// From the moment it exists until ClearRemoveOnInterrupt, an interrupt, termination or hang-up
// removes it before the program ends by the same signal. Only one such file at a time.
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
