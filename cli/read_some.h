// SPDX-License-Identifier: MIT
// Reading the input or a passphrase source, with a failure named after what was read.
#pragma once

#include <cstddef>
#include <string>

#include "cli/cli_error.h"
#include "cli/platform.h"

namespace velorna::cli {

// Up to `size` bytes; 0 at the end. Throws CliError "cannot read WHAT: reason".
inline std::size_t ReadSome(platform::NativeHandle handle, char* buffer, std::size_t size,
                            const std::string& what) {
  try {
    return platform::Read(handle, buffer, size);
  } catch (const platform::SystemError& error) {
    throw SystemFailure("cannot read " + what, error);
  }
}

}  // namespace velorna::cli
