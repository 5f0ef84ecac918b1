// SPDX-License-Identifier: MIT
// The CLI's Windows platform file through its interface, under Wine: names beyond the code page,
// replacing an existing file, the temporary file's exclusive access and the environment scrub.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "cli/line_reader.h"
#include "cli/options.h"
#include "cli/platform.h"

namespace velorna::cli::platform {
namespace {

namespace fs = std::filesystem;

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

std::string ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

// A folder of its own whose name no single-byte code page holds.
class WindowsPlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / (u8"velorna-\u0416\u00e9\u20ac-" +
                                           std::u8string(reinterpret_cast<const char8_t*>(
                                               std::to_string(GetCurrentProcessId()).c_str())));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  fs::path folder_;
};

TEST_F(WindowsPlatform, ANewFileReplacesTheTargetAndNobodyElseOpensItMeanwhile) {
  const fs::path target = folder_ / u8"\u03c3\u03bf\u03c6\u03af\u03b1.txt";
  WriteAll(target, "the old contents, longer than the new\n");

  const fs::path temporary = folder_ / u8".\u03c3\u03bf\u03c6\u03af\u03b1.txt.velorna-abc123";
  const std::optional<NativeHandle> file = CreateFileRemovedIfRunEnds(Utf8(temporary));
  ASSERT_TRUE(file);
  EXPECT_EQ(CreateFileRemovedIfRunEnds(Utf8(temporary)), std::nullopt) << "the name is taken";

  // It may be decoded plain text: no other opener while it is written.
  const HANDLE intruder =
      CreateFileW(temporary.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  const DWORD error = GetLastError();
  if (intruder != INVALID_HANDLE_VALUE) CloseHandle(intruder);
  EXPECT_EQ(intruder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));

  Write(*file, "new\r\n");
  GiveNewFilePermissions(*file);
  SyncToDisk(*file);
  CloseReporting(*file);
  RenameOver(Utf8(temporary), Utf8(target));
  KeepIfRunEnds();
  EXPECT_EQ(ReadAll(target), "new\r\n");  // bytes: no CR added
  EXPECT_FALSE(fs::exists(temporary));
}

// Windows' own error and its own words, which the messages show: no errno in between.
TEST_F(WindowsPlatform, FailuresCarryTheSystemsErrorAndWords) {
  const auto expectError = [](const auto& call, DWORD expected) {
    try {
      call();
      ADD_FAILURE() << "no failure";
    } catch (const SystemError& error) {
      EXPECT_EQ(error.Code(), static_cast<long>(expected));
      const std::string words = error.what();
      EXPECT_FALSE(words.empty());
      EXPECT_EQ(words.find_first_of("\r\n"), std::string::npos) << words;
    }
  };
  const std::string missingFolder = Utf8(folder_ / "missing");
  expectError([&] { CreateFileRemovedIfRunEnds(missingFolder + "/f.txt"); }, ERROR_PATH_NOT_FOUND);
  expectError([&] { CheckCanCreateFilesIn(missingFolder); }, ERROR_FILE_NOT_FOUND);
  expectError([&] { RenameOver(Utf8(folder_ / "absent"), Utf8(folder_ / "target")); },
              ERROR_FILE_NOT_FOUND);
  expectError([&] { OpenForReading(Utf8(folder_ / "absent.txt")); }, ERROR_FILE_NOT_FOUND);
}

TEST_F(WindowsPlatform, KindsOfFiles) {
  WriteAll(folder_ / u8"\u00e9t\u00e9.txt", "x");
  fs::create_directory(folder_ / u8"\u0434\u0438\u0440");
  const struct {
    std::string path;
    FileKind kind;
  } cases[] = {
      {Utf8(folder_ / u8"\u00e9t\u00e9.txt"), FileKind::Regular},
      {Utf8(folder_ / u8"\u0434\u0438\u0440"), FileKind::Directory},
      {Utf8(folder_ / "absent.txt"), FileKind::Missing},
      {Utf8(folder_ / "absent" / "f.txt"), FileKind::Missing},
      {"NUL", FileKind::Other},  // written in place, never renamed over
  };
  for (const auto& [path, kind] : cases) EXPECT_EQ(KindOf(path), kind) << path;
}

TEST(WindowsPlatformPaths, TheTargetUsesTheSeparatorTheOutputLooksFor) {
  const struct {
    std::string given;
    std::string expected;
  } cases[] = {
      {R"(C:\Users\ana\notes.txt)", "C:/Users/ana/notes.txt"},
      {R"(sub\notes.txt)", "sub/notes.txt"},
      {"sub/notes.txt", "sub/notes.txt"},
      {R"(\\server\share\notes.txt)", "//server/share/notes.txt"},
      {"notes.txt", "notes.txt"},
      // Taken literally by Windows: left as given.
      {R"(\\?\C:\Users\notes.txt)", R"(\\?\C:\Users\notes.txt)"},
  };
  for (const auto& [given, expected] : cases) EXPECT_EQ(FinalTarget(given), expected) << given;

  // Relative to the drive's current folder: made whole, so that ".C:x" is never a name.
  const std::string driveRelative = FinalTarget("C:notes.txt");
  EXPECT_TRUE(driveRelative.starts_with("C:/")) << driveRelative;
  EXPECT_TRUE(driveRelative.ends_with("/notes.txt")) << driveRelative;
}

TEST(WindowsPlatformEnvironment, ReadAsUtf8AndScrubbedFromEveryCopy) {
  // The run-time's copies are made from the system's block, as at start-up.
  ASSERT_EQ(_wputenv_s(L"VELORNA_TEST_SECRET", L"Gr\u00fc\u00dfe \u20ac"), 0);
  ASSERT_EQ(EnvironmentVariable("VELORNA_TEST_SECRET"), "Gr\u00fc\u00dfe \u20ac");
  EXPECT_EQ(EnvironmentVariable("velorna_test_secret"), "Gr\u00fc\u00dfe \u20ac");  // any case

  ScrubEnvironmentVariable("VELORNA_TEST_SECRET");
  EXPECT_EQ(EnvironmentVariable("VELORNA_TEST_SECRET"), std::nullopt);
  EXPECT_EQ(GetEnvironmentVariableW(L"VELORNA_TEST_SECRET", nullptr, 0), 0u);
  EXPECT_EQ(std::getenv("VELORNA_TEST_SECRET"), nullptr);
  EXPECT_EQ(_wgetenv(L"VELORNA_TEST_SECRET"), nullptr);

  ASSERT_TRUE(SetEnvironmentVariableW(L"VELORNA_TEST_EMPTY", L""));
  EXPECT_EQ(EnvironmentVariable("VELORNA_TEST_EMPTY"), "");  // set, though empty
}

TEST(WindowsPlatformDescriptors, NoDescriptorNumbersForThePassphrase) {
  EXPECT_FALSE(kHasDescriptorNumbers);
}

TEST_F(WindowsPlatform, LinesAreReadInPiecesWithTheirOwnBreaks) {
  const std::string longLine(100000, 'x');
  const std::string input =
      "first\r\n" + std::string("zero\0byte\n", 10) + "\n" + longLine + "\nno break at the end";
  WriteAll(folder_ / "lines.txt", input);
  const NativeHandle file = OpenForReading(Utf8(folder_ / "lines.txt"));
  LineReader reader(file, true, "lines.txt");
  std::string lines;
  LinePiece piece;
  while (reader.Next(piece)) {
    lines += std::string(piece.text) + std::string(piece.lineBreak) + (piece.endsLine ? "|" : "");
  }
  Close(file);
  EXPECT_EQ(lines, "first\r\n|" + std::string("zero\0byte\n", 10) + "|\n|" + longLine +
                       "\n|no break at the end|");
}

TEST_F(WindowsPlatform, APassphraseFileGivesBackWhatWasReadPastItsLine) {
  WriteAll(folder_ / u8"cl\u00e9.txt", "line one\nrest");
  const NativeHandle file = OpenForReading(Utf8(folder_ / u8"cl\u00e9.txt"));
  char buffer[64];
  ASSERT_EQ(Read(file, buffer, sizeof buffer), 13u);
  ASSERT_TRUE(CanGiveBack(file));
  GiveBack(file, 4);
  EXPECT_EQ(Read(file, buffer, sizeof buffer), 4u);
  EXPECT_EQ(std::string(buffer, 4), "rest");
  Close(file);
}

// `encode f -o f`: the output is renamed over the file that was read. The program closes its input
// first: a file still open, even shared for deletion, cannot be replaced on every Windows (nor
// under Wine). Others may still open it for writing while it is read.
TEST_F(WindowsPlatform, AFileReadCanBeReplacedOnceClosed) {
  const std::string input = Utf8(folder_ / u8"st\u00e9sso.txt");
  const std::string output = Utf8(folder_ / "new.txt");
  WriteAll(fs::u8path(input), "old");
  WriteAll(fs::u8path(output), "new");
  const NativeHandle reader = OpenForReading(input);
  const NativeHandle writer = OpenForWriting(input);  // the reader shares the file with writers
  Close(writer);
  Close(reader);
  RenameOver(output, input);
  EXPECT_EQ(ReadAll(fs::u8path(input)), "new");
}

// Windows has no SIGPIPE: the write fails, with the system's own error for a pipe that is closed,
// and a pipe whose writer has gone reads as its end.
TEST(WindowsPlatformStreams, PipesWhoseOtherEndIsGone) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  CloseHandle(readEnd);
  try {
    Write(writeEnd, "text\n");
    ADD_FAILURE() << "written to a pipe nobody reads";
  } catch (const SystemError& error) {
    EXPECT_EQ(error.Code(), static_cast<long>(ERROR_NO_DATA)) << error.what();
  }
  CloseHandle(writeEnd);

  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  Write(writeEnd, "last");
  CloseHandle(writeEnd);
  char buffer[8];
  EXPECT_EQ(Read(readEnd, buffer, sizeof buffer), 4u);
  EXPECT_EQ(Read(readEnd, buffer, sizeof buffer), 0u);
  CloseHandle(readEnd);
}

}  // namespace
}  // namespace velorna::cli::platform
