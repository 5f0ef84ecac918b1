// SPDX-License-Identifier: MIT
// A failure that velorna-cli reports in one line on standard error with exit status 1.
#pragma once

#include <stdexcept>
#include <string>

namespace velorna::cli {

class CliError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "what: the system's reason" for the errno of the call that just failed.
std::string SystemErrorText(const std::string& what);

}  // namespace velorna::cli
