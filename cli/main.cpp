// SPDX-License-Identifier: MIT
// velorna-cli: the window's encode and decode commands for scripts and files.
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/text_model.h"
#include "cli/cli_error.h"
#include "cli/line_stream.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/passphrase.h"
#include "cli/platform.h"
#include "cli/shown_name.h"
#include "crypto/blowfish.h"
#include "crypto/sha1.h"

namespace velorna::cli {
namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Through the platform, so that a console shows the text as the user's characters. A message that
// cannot be shown has nowhere else to go.
void PrintError(const std::string& text) {
  try {
    platform::Write(platform::StandardError(), text);
  } catch (const platform::SystemError&) {
  }
}

void Print(const std::string& text) {
  try {
    platform::Write(platform::StandardOutput(), text);
  } catch (const platform::SystemError& error) {
    throw SystemFailure("cannot write standard output", error);
  }
}

int ReportFailure(const std::string& message, int status) {
  PrintError("velorna-cli: " + message + "\n");
  return status;
}

int RunSelfTest() {
  const bool blowfish = TBlowfish::RunSelfTest();
  const bool sha1 = TSha1::RunSelfTest();
  Print(TBlowfish::QueryAlgorithm() + (blowfish ? ": passed\n" : ": FAILED\n") +
        TSha1::QueryAlgorithm() + (sha1 ? ": passed\n" : ": FAILED\n"));
  if (!blowfish || !sha1) return ReportFailure("self test failed", kExitFailure);
  return kExitSuccess;
}

// Opens the input at once, so that an unreadable file fails before any output. Closes it before
// the output replaces its file, which may be this very input: Windows does not replace a file
// that is open.
class Input {
 public:
  explicit Input(const std::optional<std::string>& name) {
    if (!name) return;
    if (platform::KindOf(*name) == platform::FileKind::Directory) {
      throw CliError("cannot read " + ShownName(*name) + ": it is a directory");
    }
    try {
      handle_ = platform::OpenForReading(*name);
    } catch (const platform::SystemError& error) {
      throw SystemFailure("cannot read " + ShownName(*name), error);
    }
    open_ = true;
  }
  ~Input() { Close(); }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  platform::NativeHandle Handle() const { return handle_; }
  void Close() {
    if (std::exchange(open_, false)) platform::Close(handle_);
  }

 private:
  platform::NativeHandle handle_ = platform::StandardInput();
  bool open_ = false;
};

int RunCoding(const Options& options) {
  ClaimPassphraseSource(options.passphrase);
  Input input(options.input);
  Output output(options.output);
  const Direction direction =
      options.command == Command::Encode ? Direction::Encode : Direction::Decode;
  const std::unique_ptr<LineCodec> codec =
      KeyedCodec(options.passphrase, direction, input.Handle());
  // Only now: a program ended at the passphrase prompt leaves no file behind.
  output.Open();
  const StreamSettings settings{direction, options.raw,
                                options.input ? ShownName(*options.input) : "standard input"};
  TransformStream(input.Handle(), output, *codec, settings);
  input.Close();
  output.Commit();
  return kExitSuccess;
}

// What went to standard output must have reached it: a delayed write that fails is a failure,
// not a success.
int CloseStandardOutput(int status) {
  try {
    platform::CloseReporting(platform::StandardOutput());
  } catch (const platform::SystemError& error) {
    // One error line at most.
    if (status == kExitSuccess) {
      return ReportFailure(SystemFailure("cannot write standard output", error).what(),
                           kExitFailure);
    }
  }
  return status;
}

int Run(const std::vector<std::string>& arguments) {
  // Before any passphrase is read.
  platform::KeepMemoryPrivate();
  try {
    const Options options = ParseOptions(arguments);
    switch (options.command) {
      case Command::Help:
        Print(UsageText());
        return kExitSuccess;
      case Command::Version:
        Print(std::string("velorna-cli ") + VELORNA_VERSION + "\n");
        return kExitSuccess;
      case Command::SelfTest:
        return RunSelfTest();
      case Command::Encode:
      case Command::Decode:
        return RunCoding(options);
    }
  } catch (const UsageError& error) {
    return ReportFailure(error.what(), kExitUsage);
  } catch (const std::bad_alloc&) {
    return ReportFailure("out of memory", kExitFailure);
  } catch (const std::exception& error) {
    return ReportFailure(error.what(), kExitFailure);
  }
  return kExitFailure;
}

}  // namespace
}  // namespace velorna::cli

int main(int argc, char** argv) {
  const int status = velorna::cli::Run(velorna::cli::platform::StartProgram(argc, argv));
  return velorna::cli::CloseStandardOutput(status);
}
