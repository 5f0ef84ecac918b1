// SPDX-License-Identifier: MIT
// Loaded with LD_PRELOAD into velorna-cli: the output's temporary file is made as usual (the one
// file the program makes with O_EXCL), then SIGTERM is raised at once, the moment the file exists.
// This lands the signal in the gap between making the file and noting it for removal, every time:
// a program that does not hold the ending signals off across that gap leaves the file behind.
#include <csignal>

#include "exclusive_open_hook.h"

int OpenHooked(OpenFunction next, const char* path, int flags, mode_t mode) {
  const int fd = next(path, flags, mode);
  if (fd >= 0 && (flags & O_EXCL) != 0) std::raise(SIGTERM);
  return fd;
}
