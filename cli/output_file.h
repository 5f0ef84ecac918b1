// SPDX-License-Identifier: MIT
// Where the transformed lines go: standard output, a descriptor named as a file (/dev/stdout), a
// device or pipe written where it is, or a file F written as a temporary file beside it that
// replaces F only when everything succeeded, so a failure leaves F as it was, and so does a signal
// that ends the run. F keeps what the shell's `>` keeps: its owner, group, permissions, ACLs,
// extended attributes and other names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/platform.h"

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
  // Buffered; throws CliError when the bytes cannot be written.
  void Write(std::string_view bytes);
  // Writes what is buffered and checks it; for a file, syncs it and puts it in F's place.
  void Commit();

  static constexpr std::size_t kBufferSize = std::size_t{1} << 18;

 private:
  enum class Kind { StandardOutput, Direct, Replace };
  [[noreturn]] void Fail(const std::string& reason) const;
  void Flush(const std::string& name);
  void CreateTemporary();
  void WriteInPlace();
  void ReplaceFile();

  Kind kind_ = Kind::StandardOutput;
  std::string shownName_;  // for messages
  platform::NativeHandle handle_ = {};
  bool open_ = false;  // handle_ is ours to close
  std::string buffer_;
  std::string file_;       // F, links followed
  bool exists_ = false;    // F is there already
  std::string temporary_;  // the file beside F
  bool committed_ = false;
};

}  // namespace velorna::cli
