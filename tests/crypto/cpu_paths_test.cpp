// SPDX-License-Identifier: MIT
// The CPU-features switch: what VELORNA_CPU clears, and that every set of fast paths this machine
// can run gives, over random input, exactly what the portable code gives. CTest also runs the whole
// crypto suite with the fast paths cleared, so the portable code meets every vector there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/blowfish.h"
#include "crypto/cpu_features.h"
#include "crypto/sha1.h"

namespace velorna {
namespace {

constexpr CpuFeatureSet kSse2 = Bit(CpuFeature::Sse2);
constexpr CpuFeatureSet kBmi1 = Bit(CpuFeature::Bmi1);
constexpr CpuFeatureSet kAvx2 = Bit(CpuFeature::Avx2);
constexpr CpuFeatureSet kSha = Bit(CpuFeature::Sha);

TEST(CpuOverride, ClearsTheNamedFeaturesOnly) {
  struct Case {
    const char* override;
    CpuFeatureSet left;
  };
  const Case kCases[] = {
      {"", kAllCpuFeatures},
      {"portable", 0},
      {"avx2", kSse2 | kBmi1 | kSha},
      {"avx2,bmi1", kSse2 | kSha},
      {"sse2 avx2", kBmi1 | kSha},
      {"sha", kSse2 | kBmi1 | kAvx2},
      {"sha,avx2", kSse2 | kBmi1},
      {"bmi1,,portable", 0},
      {"AVX2,avx,bmi,sha_ni", kAllCpuFeatures},  // names are exact; unknown ones clear nothing
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ApplyCpuOverride(kAllCpuFeatures, c.override), c.left) << '"' << c.override << '"';
  }
  EXPECT_EQ(ApplyCpuOverride(kBmi1, "avx2"), kBmi1) << "never turns a missing feature on";
}

// CTest runs this in each variant (none, .portable, .sse2), each with its own VELORNA_CPU: the
// switch must reach the features in force, or those variants quietly test the fast paths only.
TEST(CpuOverride, TheFeaturesInForceAreTheDetectedOnesLessTheSwitch) {
  const char* override = std::getenv("VELORNA_CPU");
  const std::string_view named = override == nullptr ? "" : override;
  EXPECT_EQ(ActiveCpuFeatures(), ApplyCpuOverride(DetectCpuFeatures(), named))
      << '"' << named << '"';
  if (named == "portable") {
    EXPECT_EQ(ActiveCpuFeatures(), 0u);
  }
}

TEST(CpuOverride, ALimitNarrowsTheActiveFeaturesUntilItEnds) {
  const CpuFeatureSet before = ActiveCpuFeatures();
  {
    const ScopedCpuFeatureLimit portable(0);
    EXPECT_EQ(ActiveCpuFeatures(), 0u);
    EXPECT_FALSE(CpuHas(CpuFeature::Bmi1));
    const ScopedCpuFeatureLimit everything(kAllCpuFeatures);
    EXPECT_EQ(ActiveCpuFeatures(), before) << "a limit never goes beyond what is permitted";
  }
  EXPECT_EQ(ActiveCpuFeatures(), before);
}

// What each path choice touches: the Blowfish key schedule and both 8-bit CFB directions, and
// SHA-1 over runs of 1 to 20 blocks (the SHA instructions, the 8- and 4-block schedules and the
// single one), each message fed in one call, byte by byte, and in pieces across block edges.
struct Outputs {
  std::vector<std::string> cipherTexts, plainTexts, digests;
  bool operator==(const Outputs&) const = default;
};

// `message` fed in pieces of the sizes `nextPiece` gives.
std::string DigestInPieces(const std::string& message,
                           const std::function<std::size_t()>& nextPiece) {
  TSha1 hash;
  hash.Initialize();
  for (std::size_t at = 0; at < message.size();) {
    const std::size_t piece = std::min(nextPiece(), message.size() - at);
    hash.AddText(std::string_view(message).substr(at, piece));
    at += piece;
  }
  std::string digest(TSha1::kDigestBytes, '\0');
  hash.Finish(reinterpret_cast<std::uint8_t*>(digest.data()));
  return digest;
}

Outputs RunEverything(std::uint32_t seed) {
  std::mt19937 random(seed);
  const auto randomBytes = [&random](std::size_t count) {
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
  };
  Outputs outputs;
  for (int round = 0; round < 40; ++round) {
    const std::string key = randomBytes(1 + random() % 56);
    const std::string text = randomBytes(random() % 3000);
    TBlowfish cipher;
    cipher.Initialize(reinterpret_cast<const std::uint8_t*>(key.data()),
                      static_cast<std::uint32_t>(8 * key.size()));
    outputs.cipherTexts.push_back(cipher.EncryptText(text));
    cipher.Restart();
    outputs.plainTexts.push_back(cipher.DecryptText(outputs.cipherTexts.back()));

    const std::string message = randomBytes(random() % (20 * TSha1::kBlockBytes));
    outputs.digests.push_back(DigestInPieces(message, [&] { return message.size(); }));
    outputs.digests.push_back(DigestInPieces(message, [] { return std::size_t{1}; }));
    outputs.digests.push_back(DigestInPieces(message, [&] { return random() % 200; }));
  }
  return outputs;
}

TEST(CpuPaths, EveryRunnableSetOfFastPathsGivesWhatThePortableCodeGives) {
  const CpuFeatureSet available = ActiveCpuFeatures();
  if (available == 0) GTEST_SKIP() << "only the portable code is in force: nothing to compare";
  Outputs portable;
  {
    const ScopedCpuFeatureLimit limit(0);
    portable = RunEverything(1252);
  }
  // Every subset of what this machine has and VELORNA_CPU leaves, the full set included.
  for (CpuFeatureSet subset = available;; subset = (subset - 1) & available) {
    SCOPED_TRACE("features " + std::to_string(subset));
    const ScopedCpuFeatureLimit limit(subset);
    EXPECT_TRUE(RunEverything(1252) == portable);
    if (subset == 0) break;
  }
}

}  // namespace
}  // namespace velorna
