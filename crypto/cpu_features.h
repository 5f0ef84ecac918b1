// SPDX-License-Identifier: MIT
// The processor features that choose the fast paths, read once for the whole process. Every
// run-time choice of a fast path asks CpuHas, so that forcing a fallback takes one switch:
//
//   VELORNA_CPU=portable        every feature cleared: the portable code runs everywhere
//   VELORNA_CPU=avx2,bmi1       the named features cleared, the others as detected
//
// Names: sse2, bmi1, avx2, sha (the processor's SHA instructions).
//
// A feature the processor lacks is never turned on; unknown names are ignored.
#pragma once

#include <cstdint>
#include <string_view>

namespace velorna {

enum class CpuFeature : std::uint32_t {
  Sse2 = 1u << 0,  // SHA-1's four schedules side by side
  Bmi1 = 1u << 1,  // Blowfish's one-instruction byte extraction
  Avx2 = 1u << 2,  // SHA-1's eight schedules side by side
  Sha = 1u << 3,   // SHA-1 on the processor's own SHA instructions
};

using CpuFeatureSet = std::uint32_t;
inline constexpr CpuFeatureSet kAllCpuFeatures = 0b1111;

inline constexpr CpuFeatureSet Bit(CpuFeature feature) {
  return static_cast<CpuFeatureSet>(feature);
}

// What the processor reports, before any override.
CpuFeatureSet DetectCpuFeatures();
// `detected` less what the override clears.
CpuFeatureSet ApplyCpuOverride(CpuFeatureSet detected, std::string_view override);

// The features in use: detected, less VELORNA_CPU, less any limit set below.
CpuFeatureSet ActiveCpuFeatures();
bool CpuHas(CpuFeature feature);

// Narrows the features in use to `allowed` (never beyond what the processor and VELORNA_CPU
// permit) until destroyed, so a test can run each path on one machine. Not for concurrent use.
class ScopedCpuFeatureLimit {
 public:
  explicit ScopedCpuFeatureLimit(CpuFeatureSet allowed);
  ~ScopedCpuFeatureLimit();
  ScopedCpuFeatureLimit(const ScopedCpuFeatureLimit&) = delete;
  ScopedCpuFeatureLimit& operator=(const ScopedCpuFeatureLimit&) = delete;

 private:
  CpuFeatureSet previous_;
};

}  // namespace velorna
