// SPDX-License-Identifier: MIT
// velorna-cli: the window's encode and decode commands for scripts and files.
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/line_codec.h"
#include "app/text_model.h"
#include "cli/cli_error.h"
#include "cli/line_stream.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/passphrase.h"
#include "cli/platform.h"
#include "crypto/blowfish.h"
#include "crypto/sha1.h"

namespace velorna::cli {
namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr std::size_t kInputBufferSize = 1 << 18;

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
std::FILE* OpenInput(const Options& options) {
  if (!options.input) return stdin;
  const std::string& name = *options.input;
  if (platform::KindOf(name) == platform::FileKind::Directory) {
    throw CliError("cannot read " + name + ": it is a directory");
  }
  std::FILE* input = platform::OpenStreamForReading(name);
  if (input == nullptr) throw CliError(platform::SystemErrorText("cannot read " + name));
  return input;
}

int RunCoding(const Options& options) {
  ClaimPassphraseSource(options.passphrase);
  std::FILE* input = OpenInput(options);
  std::setvbuf(input, nullptr, _IOFBF, kInputBufferSize);
  struct InputCloser {
    std::FILE* file;
    void Close() {
      if (file != stdin && file != nullptr) std::fclose(std::exchange(file, nullptr));
    }
    ~InputCloser() { Close(); }
  } closer{input};

  Output output(options.output);
  const Direction direction =
      options.command == Command::Encode ? Direction::Encode : Direction::Decode;
  const std::unique_ptr<LineCodec> codec = KeyedCodec(options.passphrase, direction);
  const StreamSettings settings{direction, options.raw,
                                options.input ? *options.input : "standard input"};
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
        Print(stdout, kUsageText);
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
