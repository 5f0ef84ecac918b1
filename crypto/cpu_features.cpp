// SPDX-License-Identifier: MIT
#include "crypto/cpu_features.h"

#include <atomic>
#include <cstdlib>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#define VELORNA_CPU_X86 1
#endif

namespace velorna {

namespace {

// Decides which fast paths may run. Detection yields a bit set, the VELORNA_CPU override clears
// bits from it, and the result is kept for the life of the process. A second, atomic set starts as
// a copy of it; CpuHas reads that one, and ScopedCpuFeatureLimit swaps it temporarily.
struct NamedFeature {
  std::string_view name;
  CpuFeature feature;
};
constexpr NamedFeature kNames[] = {{"sse2", CpuFeature::Sse2},
                                   {"bmi1", CpuFeature::Bmi1},
                                   {"avx2", CpuFeature::Avx2},
                                   {"sha", CpuFeature::Sha}};

CpuFeatureSet PermittedFeatures() {
  static const CpuFeatureSet permitted = [] {
    // Read once, on first use: later changes to the environment have no effect.
    const char* override = std::getenv("VELORNA_CPU");
    return ApplyCpuOverride(DetectCpuFeatures(), override == nullptr ? "" : override);
  }();
  return permitted;
}

// Relaxed loads: a dispatch only needs some recent value, and the limit changes in tests only.
std::atomic<CpuFeatureSet>& ActiveFeatures() {
  static std::atomic<CpuFeatureSet> active{PermittedFeatures()};
  return active;
}

}  // namespace

CpuFeatureSet DetectCpuFeatures() {
  CpuFeatureSet features = 0;
#ifdef VELORNA_CPU_X86
  // Fills the data __builtin_cpu_supports reads, in case a static initializer gets here before the
  // runtime's own constructor.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("sse2")) features |= Bit(CpuFeature::Sse2);
  if (__builtin_cpu_supports("bmi")) features |= Bit(CpuFeature::Bmi1);
  if (__builtin_cpu_supports("avx2")) features |= Bit(CpuFeature::Avx2);
  // clang 14's __builtin_cpu_supports knows no "sha", so CPUID leaf 7 is asked. The SHA-1 path
  // also turns bytes around with SSSE3's shuffle, so it needs both.
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0 && (ebx & bit_SHA) != 0 &&
      __builtin_cpu_supports("ssse3")) {
    features |= Bit(CpuFeature::Sha);
  }
#endif
  return features;
}

CpuFeatureSet ApplyCpuOverride(CpuFeatureSet detected, std::string_view override) {
  CpuFeatureSet cleared = 0;
  while (!override.empty()) {
    const std::size_t end = override.find_first_of(", ");
    const std::string_view word = override.substr(0, end);
    if (word == "portable") cleared = kAllCpuFeatures;
    for (const NamedFeature& named : kNames) {
      // With all four detected (0b1111), "avx2,bmi1" clears 0b0110 and leaves 0b1001.
      if (word == named.name) cleared |= Bit(named.feature);
    }
    // A comma followed by a space yields an empty word, which matches no name.
    override = end == std::string_view::npos ? std::string_view() : override.substr(end + 1);
  }
  return detected & ~cleared;
}

CpuFeatureSet ActiveCpuFeatures() {
  return ActiveFeatures().load(std::memory_order_relaxed);
}

bool CpuHas(CpuFeature feature) {
  return (ActiveCpuFeatures() & Bit(feature)) != 0;
}

ScopedCpuFeatureLimit::ScopedCpuFeatureLimit(CpuFeatureSet allowed)
    : previous_(ActiveCpuFeatures()) {
  // Masks the permitted set, not the current one, so an inner limit can bring back features an
  // outer one cleared.
  ActiveFeatures().store(PermittedFeatures() & allowed, std::memory_order_relaxed);
}

ScopedCpuFeatureLimit::~ScopedCpuFeatureLimit() {
  // Nested limits must end in reverse order, or a stale set is put back.
  ActiveFeatures().store(previous_, std::memory_order_relaxed);
}

}  // namespace velorna
