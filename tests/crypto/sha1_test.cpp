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

#include "tests/crypto/sha1_finish.h"
#include "tests/support/vector_file.h"

namespace velorna {
namespace {

using test::FinishHex;
using test::Sha1Hex;
using test::ToHex;

// Longer than 8 bytes, shorter than a block: it stays in the pending block until Finish.
const std::string kSecret = "una passphrase molto segreta!";
// Its digest, as OpenSSL gives it.
const char* const kDigestOfSecretHex = "2dc6cf0cd60e02b071487569aea7d269acc84190";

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

// True when the 32-bit word appears, in native byte order, in the memory range.
bool HoldsWord(const std::uint8_t* memory, std::size_t size, std::uint32_t word) {
  std::uint8_t native[4];
  std::memcpy(native, &word, 4);
  return std::search(memory, memory + size, native, native + 4) != memory + size;
}

const std::uint8_t* RepresentationOf(const TSha1& sha) {
  return reinterpret_cast<const std::uint8_t*>(&sha);
}

TEST(TSha1Test, PublishedDigests) {
  const auto rows = test::ReadVectorFile("sha1.txt");
  ASSERT_FALSE(rows.empty());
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

// The object's own bytes are inspected: message bytes and chaining words must not outlive the
// digest. The first checks prove the search finds them while they are legitimately held.
TEST(TSha1Test, FinishWipeAndRestartLeaveNoMessageBytesOrState) {
  constexpr std::uint32_t kInitialH0 = 0x67452301;
  const std::vector<std::uint8_t> digestOfSecret = test::FromHex(kDigestOfSecretHex);
  struct Case {
    const char* ending;
    std::function<void(TSha1&)> run;
    bool startedAfterwards;
  };
  const Case cases[] = {
      {"Finish", [](TSha1& sha) { FinishHex(sha); }, false},
      {"Wipe", [](TSha1& sha) { sha.Wipe(); }, false},
      {"Initialize", [](TSha1& sha) { sha.Initialize(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    TSha1 sha;
    sha.Initialize();
    sha.AddText(kSecret);
    ASSERT_TRUE(HoldsPartOf(RepresentationOf(sha), sizeof sha, kSecret));
    ASSERT_TRUE(HoldsWord(RepresentationOf(sha), sizeof sha, kInitialH0));

    c.run(sha);
    EXPECT_EQ(sha.IsInitialized(), c.startedAfterwards);
    EXPECT_FALSE(HoldsPartOf(RepresentationOf(sha), sizeof sha, kSecret));
    EXPECT_EQ(HoldsWord(RepresentationOf(sha), sizeof sha, kInitialH0), c.startedAfterwards);
    for (std::size_t word = 0; word < 5; ++word) {
      const std::uint32_t h = std::uint32_t{digestOfSecret[4 * word]} << 24 |
                              std::uint32_t{digestOfSecret[4 * word + 1]} << 16 |
                              std::uint32_t{digestOfSecret[4 * word + 2]} << 8 |
                              digestOfSecret[4 * word + 3];
      EXPECT_FALSE(HoldsWord(RepresentationOf(sha), sizeof sha, h)) << "H" << word;
    }
  }
}

// The destructor of a started hash must run its Wipe: the object lives in storage the test owns,
// so the bytes it leaves behind can be read after its destruction.
TEST(TSha1Test, DestroyingAStartedHashWipesIt) {
  alignas(TSha1) std::array<std::uint8_t, sizeof(TSha1)> storage{};
  auto* sha = new (storage.data()) TSha1;
  sha->Initialize();
  sha->AddText(kSecret);
  ASSERT_TRUE(HoldsPartOf(storage.data(), storage.size(), kSecret));

  sha->~TSha1();
  EXPECT_FALSE(HoldsPartOf(storage.data(), storage.size(), kSecret));
}

}  // namespace
}  // namespace velorna
