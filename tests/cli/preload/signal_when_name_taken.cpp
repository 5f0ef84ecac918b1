// SPDX-License-Identifier: MIT
// Loaded with LD_PRELOAD into velorna-cli: the first name the program tries for the output's
// temporary file (the one file it makes with O_EXCL) is found taken, as if another run had made a
// file of that name just before (made here, holding "another run's file\n"), and SIGTERM is
// raised the moment the program's own open has failed. The signal ends the program; it must not
// remove that file, which was never the program's.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "exclusive_open_hook.h"

int OpenHooked(OpenFunction next, const char* path, int flags, mode_t mode) {
  static bool taken = false;
  if ((flags & O_EXCL) == 0 || taken) return next(path, flags, mode);
  taken = true;
  const int other = next(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (other >= 0) {
    constexpr const char* kContents = "another run's file\n";
    if (write(other, kContents, std::strlen(kContents)) < 0) {
      // Nothing to do: the test finds the file without its contents and fails.
    }
    close(other);
  }
  const int fd = next(path, flags, mode);
  const int openErrno = errno;
  std::raise(SIGTERM);
  errno = openErrno;
  return fd;
}
