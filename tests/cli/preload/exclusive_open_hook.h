// SPDX-License-Identifier: MIT
// open and open64 for a library that tests load into velorna-cli with LD_PRELOAD: every call goes
// through OpenHooked, which the library defines, with the system's own open to call; so a library
// can act around the one open that makes a file with O_EXCL, the output's temporary file.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

#include <cstdarg>

using OpenFunction = int (*)(const char*, int, ...);

// Defined by the library that includes this header, once.
int OpenHooked(OpenFunction next, const char* path, int flags, mode_t mode);

namespace exclusive_open_hook {

inline OpenFunction Next(const char* name) {
  return reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, name));
}

inline mode_t ModeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

}  // namespace exclusive_open_hook

extern "C" int open(const char* path, int flags, ...) {
  static const OpenFunction next = exclusive_open_hook::Next("open");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = exclusive_open_hook::ModeOf(flags, arguments);
  va_end(arguments);
  return OpenHooked(next, path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
  static const OpenFunction next = exclusive_open_hook::Next("open64");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = exclusive_open_hook::ModeOf(flags, arguments);
  va_end(arguments);
  return OpenHooked(next, path, flags, mode);
}
