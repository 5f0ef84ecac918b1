// SPDX-License-Identifier: MIT
// Loaded with LD_PRELOAD into velorna-cli: the output's temporary file is made as usual, then
// SIGTERM is raised at once, the moment the file exists. This lands the signal in the gap between
// making the file and noting it for removal, every time: a program that does not hold the ending
// signals off across that gap leaves the file behind.
#include <dlfcn.h>

#include <csignal>

namespace {

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int Signalled(int fd) {
  if (fd >= 0) std::raise(SIGTERM);
  return fd;
}

}  // namespace

extern "C" int mkstemp(char* pattern) {
  static const auto next = Next<int (*)(char*)>("mkstemp");
  return Signalled(next(pattern));
}

extern "C" int mkostemp(char* pattern, int flags) {
  static const auto next = Next<int (*)(char*, int)>("mkostemp");
  return Signalled(next(pattern, flags));
}
