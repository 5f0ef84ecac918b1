// SPDX-License-Identifier: MIT
// A failure that velorna-cli reports in one line on standard error with exit status 1.
#pragma once

#include <stdexcept>
#include <string>

#include "cli/platform.h"

namespace velorna::cli {

class CliError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "what: the system's reason", in the system's own words without a closing full stop, so that
// the line reads alike on every system; its error number where it has no words for it.
inline CliError SystemFailure(const std::string& what, const platform::SystemError& error) {
  std::string reason = error.what();
  if (reason.ends_with('.')) reason.pop_back();
  if (reason.empty()) reason = "system error " + std::to_string(error.Code());
  return CliError(what + ": " + reason);
}

}  // namespace velorna::cli
