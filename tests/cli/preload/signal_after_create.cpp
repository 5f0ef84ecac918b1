// SPDX-License-Identifier: MIT
// Loaded with LD_PRELOAD into velorna-cli: the output's temporary file is made as usual (the one
// file the program makes with O_EXCL), then SIGTERM is raised at once, the moment the file exists.
// This lands the signal in the gap between making the file and noting it for removal, every time:
// a program that does not hold the ending signals off across that gap leaves the file behind.
#include <dlfcn.h>
#include <fcntl.h>

#include <csignal>
#include <cstdarg>

namespace {

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int Signalled(int fd, int flags) {
  if (fd >= 0 && (flags & O_EXCL) != 0) std::raise(SIGTERM);
  return fd;
}

mode_t ModeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  static const auto next = Next<int (*)(const char*, int, ...)>("open");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return Signalled(next(path, flags, mode), flags);
}

extern "C" int open64(const char* path, int flags, ...) {
  static const auto next = Next<int (*)(const char*, int, ...)>("open64");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return Signalled(next(path, flags, mode), flags);
}
