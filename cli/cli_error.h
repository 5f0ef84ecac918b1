// SPDX-License-Identifier: MIT
// A failure that velorna-cli reports in one line on standard error with exit status 1.
#pragma once

#include <stdexcept>

namespace velorna::cli {

class CliError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace velorna::cli
