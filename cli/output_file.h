// SPDX-License-Identifier: MIT
// Where the transformed lines go: standard output, a descriptor named as a file (/dev/stdout), a
// device or pipe written where it is, or a file F written as a temporary file beside it that
// replaces F only when everything succeeded, so a failure leaves F as it was. F keeps what the
// shell's `>` keeps: its owner, group, permissions, ACLs, extended attributes and other names.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace velorna::cli {

class Output {
 public:
  // Checks the destination at once, as `>` would, so that an unwritable one fails before any
  // input is read; makes nothing yet.
  explicit Output(const std::optional<std::string>& path);
  // Without Commit the temporary file is removed and F is untouched.
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Makes the temporary file, once there is something to write (the passphrase is read).
  void Open();
  std::FILE* Stream() const { return stream_; }
  // Flushes and checks every write; for a file, syncs it and puts it in F's place.
  void Commit();

 private:
  enum class Kind { StandardOutput, Direct, Replace };
  [[noreturn]] void Fail(const std::string& reason) const;
  [[noreturn]] void FailWithLastError() const;
  void WriteInPlace();

  Kind kind_ = Kind::StandardOutput;
  std::string shownName_;  // for messages
  std::FILE* stream_ = nullptr;
  std::string file_;       // F, links followed
  bool exists_ = false;    // F is there already
  std::string temporary_;  // the file beside F
  bool committed_ = false;
};

}  // namespace velorna::cli
