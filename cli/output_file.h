// SPDX-License-Identifier: MIT
// Where the transformed lines go: standard output, or a file F written as a temporary file beside
// it that replaces F only when everything succeeded, so a failure leaves F as it was.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace velorna::cli {

class Output {
 public:
  // Creates the temporary file at once, so an unwritable destination fails before any work.
  explicit Output(const std::optional<std::string>& path);
  // Without Commit the temporary file is removed and F is untouched.
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  std::FILE* Stream() const { return stream_; }
  // Flushes and checks every write; for a file, syncs it and renames it over F.
  void Commit();

 private:
  std::FILE* stream_ = nullptr;
  std::string path_;       // F, or empty for standard output
  std::string temporary_;  // the file beside F
  bool committed_ = false;
  bool direct_ = false;  // F is not a regular file: written in place, no temporary file
};

}  // namespace velorna::cli
