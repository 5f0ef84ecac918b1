// SPDX-License-Identifier: MIT
// Detection against what the Linux kernel reports for the same processor: a feature missed here
// would leave its fast path untested and unused on every machine, with every test still passing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "crypto/cpu_features.h"

namespace velorna {
namespace {

// The words of the first "flags" line of /proc/cpuinfo; empty where there is none (not x86).
std::set<std::string> KernelCpuFlags() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("flags", 0) != 0) continue;
    std::istringstream words(line.substr(line.find(':') + 1));
    return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
  }
  return {};
}

TEST(CpuDetection, FindsWhatTheKernelReports) {
  const std::set<std::string> flags = KernelCpuFlags();
  if (flags.empty()) GTEST_SKIP() << "no flags line in /proc/cpuinfo";
  const auto has = [&flags](const char* name) { return flags.count(name) > 0; };
  CpuFeatureSet expected = 0;
  if (has("sse2")) expected |= Bit(CpuFeature::Sse2);
  if (has("bmi1")) expected |= Bit(CpuFeature::Bmi1);
  if (has("avx2")) expected |= Bit(CpuFeature::Avx2);
  if (has("sha_ni") && has("ssse3")) expected |= Bit(CpuFeature::Sha);
  EXPECT_EQ(DetectCpuFeatures(), expected);
}

}  // namespace
}  // namespace velorna
