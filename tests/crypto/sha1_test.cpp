// SPDX-License-Identifier: MIT
// SHA-1: published digests, the refusals of an object that was not started, and
// the erasure of message bytes and state.
#include "crypto/sha1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "crypto/cpu_features.h"
#include "tests/crypto/sha1_finish.h"
#include "tests/support/vector_file.h"

namespace velorna {
namespace {

using test::FinishHex;
using test::Sha1Hex;
using test::ToHex;

// Longer than 8 bytes, shorter than a block: it stays in the pending block until Finish.
const std::string kSecret = "una passphrase molto segreta!";

const std::uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

void ExpectHashNotInitialized(const std::function<void()>& action) {
  try {
    action();
    ADD_FAILURE() << "no exception";
  } catch (const EHash& failure) {
    EXPECT_EQ(typeid(failure), typeid(EHash));
    EXPECT_STREQ(failure.what(), "Hash not initialized");
  }
}

// True when any 8 consecutive bytes of the needle appear in the memory range.
bool HoldsPartOf(const std::uint8_t* memory, std::size_t size, const std::string& needle) {
  const std::uint8_t* end = memory + size;
  for (std::size_t at = 0; at + 8 <= needle.size(); ++at) {
    const std::uint8_t* piece = Bytes(needle) + at;
    if (std::search(memory, end, piece, piece + 8) != end) return true;
  }
  return false;
}

const std::uint8_t* RepresentationOf(const TSha1& sha) {
  return reinterpret_cast<const std::uint8_t*>(&sha);
}

// Each SHA-1 path, from the fastest down; where this machine lacks a feature, its row runs the
// next path again.
struct Sha1Path {
  const char* name;
  CpuFeatureSet features;
};
constexpr Sha1Path kSha1Paths[] = {
    {"SHA instructions", kAllCpuFeatures},
    {"eight schedules (AVX2)", kAllCpuFeatures & ~Bit(CpuFeature::Sha)},
    {"four schedules (SSE2)", Bit(CpuFeature::Sse2)},
    {"portable", 0},
};

TEST(TSha1Test, PublishedDigestsOnEveryPath) {
  const auto rows = test::ReadVectorFile("sha1.txt");
  ASSERT_FALSE(rows.empty());
  for (const Sha1Path& path : kSha1Paths) {
    SCOPED_TRACE(path.name);
    const ScopedCpuFeatureLimit limit(path.features);
    for (const auto& row : rows) {
      SCOPED_TRACE(row.where);
      std::string message = test::Unquote(row.fields.front());
      if (row.fields.size() == 4 && row.fields[1] == "x") {  // "a" x 1000000
        std::string repeated;
        for (unsigned long n = std::stoul(row.fields[2]); n > 0; --n) repeated += message;
        message = repeated;
      } else {
        ASSERT_EQ(row.fields.size(), 2u);
      }
      EXPECT_EQ(Sha1Hex(message), row.fields.back());
    }
    EXPECT_TRUE(TSha1::RunSelfTest());
  }
}

TEST(TSha1Test, RefusesToWorkUntilStartedAndTouchesNothing) {
  struct Case {
    const char* history;
    std::function<void(TSha1&)> run;
  };
  const Case cases[] = {
      {"new", [](TSha1&) {}},
      {"finished",
       [](TSha1& sha) {
         sha.Initialize();
         sha.AddText("abc");
         FinishHex(sha);
       }},
      {"wiped",
       [](TSha1& sha) {
         sha.Initialize();
         sha.AddText("abc");
         sha.Wipe();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.history);
    TSha1 sha;
    c.run(sha);
    EXPECT_FALSE(sha.IsInitialized());

    ExpectHashNotInitialized([&] { sha.AddData(Bytes(kSecret), 0); });
    ExpectHashNotInitialized(
        [&] { sha.AddData(Bytes(kSecret), static_cast<std::uint32_t>(kSecret.size())); });
    ExpectHashNotInitialized([&] { sha.AddText(kSecret); });
    EXPECT_FALSE(HoldsPartOf(RepresentationOf(sha), sizeof sha, kSecret));

    std::array<std::uint8_t, 20> digest;
    digest.fill(0x5C);
    ExpectHashNotInitialized([&] { sha.Finish(digest.data()); });
    EXPECT_TRUE(
        std::all_of(digest.begin(), digest.end(), [](std::uint8_t b) { return b == 0x5C; }));

    // Initialize makes it usable again.
    sha.Initialize();
    sha.AddText("abc");
    EXPECT_EQ(FinishHex(sha), "a9993e364706816aba3e25717850c26c9cd0d89d");
  }
}

TEST(TSha1Test, InitializeDiscardsTheDigestUnderWay) {
  TSha1 sha;
  sha.Initialize();
  sha.AddText(std::string(100, 'z'));  // one block compressed, 36 bytes pending
  sha.Initialize();
  sha.AddText("abc");
  EXPECT_EQ(FinishHex(sha), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

}  // namespace
}  // namespace velorna
