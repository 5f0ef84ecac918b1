// SPDX-License-Identifier: MIT
// velorna-cli: the window's encode and decode commands for scripts and files.
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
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

// Through the platform, so that a console shows the text as the user's characters.
void Print(std::FILE* stream, const std::string& text) {
  platform::WriteToStream(stream, text);
}

int ReportFailure(const std::string& message, int status) {
  Print(stderr, "velorna-cli: " + message + "\n");
  return status;
}

int RunSelfTest() {
  const bool blowfish = TBlowfish::RunSelfTest();
  const bool sha1 = TSha1::RunSelfTest();
  Print(stdout, TBlowfish::QueryAlgorithm() + (blowfish ? ": passed\n" : ": FAILED\n"));
  Print(stdout, TSha1::QueryAlgorithm() + (sha1 ? ": passed\n" : ": FAILED\n"));
  if (!blowfish || !sha1) return ReportFailure("self test failed", kExitFailure);
  return kExitSuccess;
}

// Opens the input at once, so that an unreadable file fails before any output.
int OpenInput(const Options& options) {
  if (!options.input) return 0;
  const std::string& name = *options.input;
  if (platform::KindOf(name) == platform::FileKind::Directory) {
    throw CliError("cannot read " + ShownName(name) + ": it is a directory");
  }
  const int input = platform::OpenForReading(name);
  if (input < 0) throw CliError(platform::SystemErrorText("cannot read " + ShownName(name)));
  return input;
}

int RunCoding(const Options& options) {
  ClaimPassphraseSource(options.passphrase);
  const int input = OpenInput(options);
  struct InputCloser {
    int fd;
    void Close() {
      if (fd > 0) platform::CloseDescriptor(std::exchange(fd, -1));
    }
    ~InputCloser() { Close(); }
  } closer{input};

  Output output(options.output);
  const Direction direction =
      options.command == Command::Encode ? Direction::Encode : Direction::Decode;
  const std::unique_ptr<LineCodec> codec = KeyedCodec(options.passphrase, direction, input);
  // Only now: a program ended at the passphrase prompt leaves no file behind.
  output.Open();
  const StreamSettings settings{direction, options.raw,
                                options.input ? ShownName(*options.input) : "standard input"};
  TransformStream(input, output.Stream(), *codec, settings);
  // Closed before the output replaces its file, which may be this very input: Windows does not
  // replace a file that is open.
  closer.Close();
  output.Commit();
  return kExitSuccess;
}

// What went to standard output must have reached it: a full disk is a failure, not a success.
int CloseStandardOutput(int status) {
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
  const bool closed = std::fclose(stdout) == 0;
  if (status != kExitSuccess || (closed && !failed)) return status;  // one error line at most
  return ReportFailure(platform::SystemErrorText("cannot write standard output"), kExitFailure);
}

int Run(const std::vector<std::string>& arguments) {
  // Before any passphrase is read.
  platform::KeepMemoryPrivate();
  try {
    const Options options = ParseOptions(arguments);
    switch (options.command) {
      case Command::Help:
        Print(stdout, UsageText());
        return kExitSuccess;
      case Command::Version:
        Print(stdout, std::string("velorna-cli ") + VELORNA_VERSION + "\n");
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
