// SPDX-License-Identifier: MIT
// What Windows shows of the two programs before they run: the version resource (Properties,
// Details) of velorna.exe and velorna-cli.exe, and the window's icon in every size the shell asks
// for, up to 256 px. VELORNA_PROGRAMS names the folder that holds them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks the resources embedded in the built programs by reading them from the files, without
// starting either program. ProgramPath locates a program, in the current folder when the variable
// is unset. One test loads the version block into a buffer and queries it through VersionString;
// the other maps the window program as data and walks its icon group, using structs that mirror
// the resource's layout.
std::wstring ProgramPath(const wchar_t* name) {
  const wchar_t* folder = _wgetenv(L"VELORNA_PROGRAMS");
  return std::wstring(folder ? folder : L".") + L"\\" + name;
}

// Looks in the 000004B0 string table only. A missing or empty entry comes back as an empty string,
// so the caller's comparison reports it.
std::wstring VersionString(const std::vector<char>& info, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\000004B0\\") + name;
  if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0) return {};
  return std::wstring(static_cast<const wchar_t*>(value));
}

TEST(ProgramResources, BothProgramsCarryProductVersionCopyrightAndTheirOwnDescription) {
  const struct {
    const wchar_t* program;
    const wchar_t* description;
  } programs[] = {{L"velorna.exe", L"Velorna"}, {L"velorna-cli.exe", L"Velorna command line"}};
  for (const auto& [program, description] : programs) {
    SCOPED_TRACE(testing::Message() << "program " << static_cast<const void*>(program));
    const std::wstring path = ProgramPath(program);
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
    EXPECT_EQ(VersionString(info, L"ProductName"), L"Velorna");
    EXPECT_EQ(VersionString(info, L"ProductVersion"), VELORNA_VERSION_W);
    EXPECT_EQ(VersionString(info, L"FileVersion"), VELORNA_VERSION_W);
    EXPECT_EQ(VersionString(info, L"FileDescription"), description);
    EXPECT_NE(VersionString(info, L"LegalCopyright").find(L"The Velorna authors"),
              std::wstring::npos);
    EXPECT_EQ(VersionString(info, L"OriginalFilename"), program);

    void* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &fixed, &length));
    const auto* numbers = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    // MAKELONG takes the low word first, so the major number lands in the high word: version 1.2.3
    // gives 0x00010002 here and 0x00030000 below.
    EXPECT_EQ(numbers->dwFileVersionMS, MAKELONG(VELORNA_VERSION_MINOR, VELORNA_VERSION_MAJOR));
    EXPECT_EQ(numbers->dwFileVersionLS, MAKELONG(0, VELORNA_VERSION_PATCH));
  }
}

// An icon group's directory as it lies in the resource.
#pragma pack(push, 2)
struct IconEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bitsPerPixel;
  DWORD bytes;
  // With 2-byte packing an entry takes 14 bytes. Default alignment would pad it to 16, and every
  // entry after the first would be read from the wrong place.
  WORD id;
};
// The array's one element only marks where the entries begin; count tells how many really follow.
struct IconDirectory {
  WORD reserved, type, count;
  IconEntry entries[1];
};
#pragma pack(pop)

TEST(ProgramResources, TheWindowsIconComesInEverySizeUpTo256Pixels) {
  const std::wstring path = ProgramPath(L"velorna.exe");
  // Loaded as data, the program's code does not run and its imports are not resolved.
  HMODULE program = LoadLibraryExW(path.c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(program, nullptr);
  HRSRC group = FindResourceW(program, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
  ASSERT_NE(group, nullptr);
  // This points into the loaded module, so the sizes are collected before FreeLibrary.
  const auto* directory =
      static_cast<const IconDirectory*>(LockResource(LoadResource(program, group)));
  // A set counts a size once even if several colour depths provide it.
  std::set<int> sizes;
  for (WORD index = 0; index < directory->count; ++index) {
    const IconEntry& entry = directory->entries[index];
    sizes.insert(entry.width == 0 ? 256 : entry.width);  // 0 stands for 256
  }
  EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 64, 256}));
  FreeLibrary(program);
}

}  // namespace
