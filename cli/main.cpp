// SPDX-License-Identifier: MIT
// velorna-cli: the window's encode and decode commands for scripts and files.
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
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

int ReportFailure(const std::string& message, int status) {
  std::fprintf(stderr, "velorna-cli: %s\n", message.c_str());
  return status;
}

int RunSelfTest() {
  const bool blowfish = TBlowfish::RunSelfTest();
  const bool sha1 = TSha1::RunSelfTest();
  std::printf("%s: %s\n", TBlowfish::QueryAlgorithm().c_str(), blowfish ? "passed" : "FAILED");
  std::printf("%s: %s\n", TSha1::QueryAlgorithm().c_str(), sha1 ? "passed" : "FAILED");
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
    ~InputCloser() {
      if (fd != 0) platform::CloseDescriptor(fd);
    }
  } closer{input};

  Output output(options.output);
  const Direction direction =
      options.command == Command::Encode ? Direction::Encode : Direction::Decode;
  const std::unique_ptr<PieceCodec> codec = KeyedCodec(options.passphrase, direction, input);
  // Only now: a program ended at the passphrase prompt leaves no file behind.
  output.Open();
  const StreamSettings settings{direction, options.raw,
                                options.input ? ShownName(*options.input) : "standard input"};
  TransformStream(input, output.Stream(), *codec, settings);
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
        std::fputs(kUsageText, stdout);
        return kExitSuccess;
      case Command::Version:
        std::printf("velorna-cli %s\n", VELORNA_VERSION);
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
