// SPDX-License-Identifier: MIT
// Sizes beyond the framework's 32-bit counts are refused before any byte is read or written, never
// cut to their low bits. The inputs are one read-only mapping that reserves no memory and whose
// pages are never touched, so even the 4 GiB case costs nothing, under the sanitizers too.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "crypto/base64.h"
#include "crypto/blowfish.h"
#include "crypto/checked_count.h"
#include "crypto/sha1.h"
#include "tests/support/untouched_mapping.h"

namespace velorna {
namespace {

constexpr std::size_t kMapped = (std::size_t{1} << 32) + 16;

using test::UntouchedMapping;

TEST(LongInput, EveryNarrowingToA32BitCountRefusesWhatDoesNotFit) {
  UntouchedMapping mapping(kMapped);
  ASSERT_TRUE(mapping.ok()) << "cannot reserve address space for the test";
  TBlowfish cipher;
  const std::uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  cipher.Initialize(key, 64);
  TSha1 hash;
  hash.Initialize();

  // 2^32 + 1 bytes would cipher 1 byte if cut; 1 610 612 734 bytes would give a Base64 count
  // beyond 2^31 - 1 (signed overflow).
  const std::size_t overCount = (std::size_t{1} << 32) + 1;
  const std::size_t overBase64Bytes = kBase64MaxBytes + 1;
  const std::size_t overBase64Chars = kBase64MaxChars + 1;
  std::string result = "unchanged";
  struct Case {
    const char* name;
    std::size_t size;
    std::function<void(std::string_view)> call;
    const char* message;
  };
  const Case kCases[] = {
      {"EncryptText", overCount, [&](auto in) { cipher.EncryptText(in, result); },
       "text of 4294967297 bytes is too long for one call"},
      {"EncryptText", overBase64Bytes, [&](auto in) { cipher.EncryptText(in, result); },
       "text of 1610612734 bytes is too long for one call"},
      {"DecryptText", overBase64Chars, [&](auto in) { cipher.DecryptText(in, result); },
       "Base64 text of 2147483648 bytes is too long for one call"},
      {"AddText", overCount, [&](auto in) { hash.AddText(in); },
       "hashed text of 4294967297 bytes is too long for one call"},
      {"Base64EncodeText", overBase64Bytes, [](auto in) { Base64EncodeText(in); },
       "Base64 input of 1610612734 bytes is too long for one call"},
      {"Base64DecodeText", overBase64Chars, [](auto in) { Base64DecodeText(in); },
       "Base64 text of 2147483648 bytes is too long for one call"},
      {"Base64EncodeBytes", overBase64Bytes,
       [](auto in) {
         Base64EncodeBytes(reinterpret_cast<const std::uint8_t*>(in.data()), nullptr,
                           static_cast<std::int32_t>(in.size()));
       },
       "Base64 input of 1610612734 bytes is too long for one call"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    try {
      c.call(mapping.Prefix(c.size));
      ADD_FAILURE() << "accepted " << c.size << " bytes";
    } catch (const ETooLongForOneCall& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
    EXPECT_EQ(result, "unchanged");
  }

  // Nothing moved: the cipher and the hash go on as if the refused calls had not been made.
  TBlowfish fresh;
  fresh.Initialize(key, 64);
  EXPECT_EQ(cipher.EncryptText("after"), fresh.EncryptText("after"));
  hash.AddText("abc");
  std::uint8_t digest[TSha1::kDigestBytes];
  hash.Finish(digest);
  EXPECT_EQ(digest[0], 0xA9);  // SHA-1("abc") starts a9 99 3e 36
  EXPECT_EQ(digest[1], 0x99);
}

TEST(LongInput, CheckedCountTakesEverySizeUpToItsLimit) {
  EXPECT_EQ(CheckedCount<std::uint32_t>(0xFFFFFFFFu, "x"), 0xFFFFFFFFu);
  EXPECT_EQ(CheckedCount<std::int32_t>(kBase64MaxBytes, "x", kBase64MaxBytes),
            static_cast<std::int32_t>(kBase64MaxBytes));
  EXPECT_THROW(CheckedCount<std::int32_t>(0x80000000u, "x"), ETooLongForOneCall);
  EXPECT_THROW(CheckedCount<std::uint32_t>(101, "x", 100), ETooLongForOneCall);
}

}  // namespace
}  // namespace velorna
