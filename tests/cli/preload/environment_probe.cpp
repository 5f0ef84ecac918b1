// SPDX-License-Identifier: MIT
// Loaded with LD_PRELOAD into velorna-cli: notes where the value of the variable that
// VELORNA_PROBE_VARIABLE names lies in the environment the program was started with, and as the
// program ends writes to the file that VELORNA_PROBE_REPORT names "wiped" (that memory was
// overwritten), "unset" or "changed" (it was not, but the variable is gone or has another value),
// or "still there". That memory is what /proc/PID/environ shows, but only root may read it there
// once the program has made itself undumpable; the probe sees it for any user.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

const char* gValue = nullptr;
char gSecret[256];
std::size_t gLength = 0;
char gReport[4096];
char gVariable[256];

__attribute__((constructor)) void NoteTheValue() {
  const char* variable = std::getenv("VELORNA_PROBE_VARIABLE");
  const char* report = std::getenv("VELORNA_PROBE_REPORT");
  if (variable == nullptr || report == nullptr || std::strlen(report) >= sizeof gReport ||
      std::strlen(variable) >= sizeof gVariable) {
    return;
  }
  gValue = std::getenv(variable);
  if (gValue == nullptr || std::strlen(gValue) >= sizeof gSecret) return;
  gLength = std::strlen(gValue);
  std::memcpy(gSecret, gValue, gLength);
  std::strcpy(gReport, report);
  std::strcpy(gVariable, variable);
}

__attribute__((destructor)) void ReportTheValue() {
  if (gLength == 0) return;
  const char* verdict = "still there\n";
  if (std::memcmp(gValue, gSecret, gLength) != 0) {
    verdict = "wiped\n";
  } else if (const char* now = std::getenv(gVariable); now == nullptr) {
    verdict = "unset\n";
  } else if (std::strcmp(now, gSecret) != 0) {
    verdict = "changed\n";
  }
  const int fd = open(gReport, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (write(fd, verdict, std::strlen(verdict)) < 0) {
    // Nothing to do: a missing verdict fails the test as well.
  }
  close(fd);
}

}  // namespace
