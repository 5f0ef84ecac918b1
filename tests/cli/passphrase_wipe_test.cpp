// SPDX-License-Identifier: MIT
// The CLI's copies of the passphrase are gone once the cipher is keyed: from every source, on
// success and on a refused passphrase, no heap block released on the way holds a 4-byte run of
// the passphrase as read or as the bytes the cipher is keyed with. A long passphrase makes every
// container grow through several blocks first.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/line_codec.h"
#include "app/text_model.h"
#include "cli/cli_error.h"
#include "cli/passphrase.h"
#include "cli/platform.h"
#include "tests/support/codec_lines.h"
#include "tests/support/release_probe.h"
#include "tests/support/secret_runs.h"
#include "tests/support/text_bytes.h"

namespace velorna::cli {
namespace {

using test::SecretRuns;

// Capitals and accented letters, so that conversion and lower-casing both change bytes.
std::string LongPassphrase() {
  const std::vector<std::string> pieces = {"Q", "w",      "7",      "\u00C9", "z",      "\u00DC",
                                           "K", "\u00E7", "-",      "M",      "\u00F1", "x",
                                           "R", "4",      "\u0160", " "};
  std::string passphrase;
  unsigned state = 12345;
  while (passphrase.size() < 3000) {
    state = state * 1103515245 + 12345;
    passphrase += pieces[(state >> 16) % pieces.size()];
  }
  return passphrase;
}

struct ReleasedSecretCounter : test::ReleaseProbe {
  explicit ReleasedSecretCounter(const SecretRuns& runs) : secrets(&runs) {}
  const SecretRuns* secrets;
  std::size_t blocksHoldingSecrets = 0;

  void Inspect(const void* memory, std::size_t size) override {
    if (secrets->CountIn(memory, size) > 0) ++blocksHoldingSecrets;
  }
};

// A passphrase source set up for one row, and taken down after it.
struct SourceRow {
  std::string name;
  std::function<PassphraseSource(const std::string& contents)> open;
};

class PassphraseWipe : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const int fd : descriptors_) close(fd);
    std::filesystem::remove(file_);
    unsetenv("VELORNA_TEST_PASSPHRASE");
  }

  std::string WriteFile(const std::string& contents) {
    std::ofstream(file_, std::ios::binary) << contents;
    return file_.string();
  }

  std::vector<SourceRow> Sources() {
    return {
        {"environment",
         [](const std::string& contents) {
           setenv("VELORNA_TEST_PASSPHRASE", contents.c_str(), 1);
           return PassphraseSource{PassphraseSourceKind::Environment, "VELORNA_TEST_PASSPHRASE"};
         }},
        {"file",
         [this](const std::string& contents) {
           return PassphraseSource{PassphraseSourceKind::File, WriteFile(contents + "\n")};
         }},
        {"descriptor of a file, read in blocks",
         [this](const std::string& contents) {
           const int fd = Keep(open(WriteFile(contents + "\nrest\n").c_str(), O_RDONLY));
           return PassphraseSource{PassphraseSourceKind::FileDescriptor, "", fd};
         }},
        {"pipe, read a byte at a time",
         [this](const std::string& contents) {
           int ends[2];
           EXPECT_EQ(pipe(ends), 0);
           Keep(ends[0]);
           const std::string written = contents + "\r\nrest\n";
           EXPECT_EQ(write(ends[1], written.data(), written.size()),
                     static_cast<ssize_t>(written.size()));
           close(ends[1]);
           return PassphraseSource{PassphraseSourceKind::FileDescriptor, "", ends[0]};
         }},
    };
  }

 private:
  int Keep(int fd) {
    descriptors_.push_back(fd);
    return fd;
  }

  std::filesystem::path file_ = std::filesystem::temp_directory_path() /
                                ("velorna-passphrase-wipe-" + std::to_string(getpid()));
  std::vector<int> descriptors_;
};

TEST_F(PassphraseWipe, NoReleasedBlockHoldsThePassphraseFromAnySource) {
  const std::string passphrase = LongPassphrase();
  const std::string keyBytes = LowerCasePassphrase(TextToBytes(passphrase, 1));
  SecretRuns secrets;
  secrets.AddBytes(passphrase.data(), passphrase.size());
  secrets.AddBytes(keyBytes.data(), keyBytes.size());
  secrets.Seal();
  LineCodec expected(keyBytes, Direction::Encode);
  const std::string cipherText = Transformed(expected, "ciao");

  for (const SourceRow& row : Sources()) {
    SCOPED_TRACE(row.name);
    const PassphraseSource source = row.open(passphrase);
    ReleasedSecretCounter probe(secrets);
    std::string made;
    {
      test::ArmedReleaseProbe armed(probe);
      const std::unique_ptr<LineCodec> codec = KeyedCodec(source, Direction::Encode, 0);
      codec->Transform("ciao", made);
    }
    EXPECT_EQ(made, cipherText) << "keyed from the whole passphrase";
    EXPECT_EQ(probe.blocksHoldingSecrets, 0u);
  }

  // The control: the probe sees a plain copy that is released unwiped.
  ReleasedSecretCounter probe(secrets);
  {
    test::ArmedReleaseProbe armed(probe);
    const std::string plainCopy = passphrase;
  }
  EXPECT_EQ(probe.blocksHoldingSecrets, 1u);
}

// Refused after it was read and mostly converted: the way out through the exception wipes too.
TEST_F(PassphraseWipe, ARefusedPassphraseLeavesNoReleasedCopy) {
  const std::string passphrase = LongPassphrase() + "\u4E2D";
  SecretRuns secrets;
  secrets.AddBytes(passphrase.data(), passphrase.size() - 3);
  const std::string converted = LowerCasePassphrase(TextToBytes(LongPassphrase(), 1));
  secrets.AddBytes(converted.data(), converted.size());
  secrets.Seal();

  for (const SourceRow& row : Sources()) {
    SCOPED_TRACE(row.name);
    const PassphraseSource source = row.open(passphrase);
    ReleasedSecretCounter probe(secrets);
    {
      test::ArmedReleaseProbe armed(probe);
      EXPECT_THROW(KeyedCodec(source, Direction::Encode, 0), CliError);
    }
    EXPECT_EQ(probe.blocksHoldingSecrets, 0u);
  }
}

// A program started with the variable twice (execve allows it) has both values wiped where they
// lie; only the first was, and /proc/PID/environ showed the second.
TEST(EnvironmentScrub, EveryEntryOfTheNameIsWiped) {
  char first[] = "VELORNA_TWICE=alpha";
  char other[] = "VELORNA_OTHER=kept";
  char second[] = "VELORNA_TWICE=beta";
  char* entries[] = {first, other, second, nullptr};
  char** saved = environ;
  environ = entries;
  platform::ScrubEnvironmentVariable("VELORNA_TWICE");
  const bool gone = std::getenv("VELORNA_TWICE") == nullptr;
  environ = saved;
  EXPECT_TRUE(gone);
  EXPECT_EQ(std::string(first, sizeof first - 1), std::string("VELORNA_TWICE=\0\0\0\0\0", 19));
  EXPECT_EQ(std::string(second, sizeof second - 1), std::string("VELORNA_TWICE=\0\0\0\0", 18));
  EXPECT_STREQ(other, "VELORNA_OTHER=kept");
}

}  // namespace
}  // namespace velorna::cli
