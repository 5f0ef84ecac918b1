// SPDX-License-Identifier: MIT
#include "bench/ratio_reporter.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace velorna::bench {

// Collects CPU times while the console output goes on as usual, then compares our median with the
// fastest peer's. ReportRuns fills two maps keyed by function name, one for library medians and
// one for single runs, and the ratio reads them through Median. Ratios therefore make sense only
// after the benchmarks have run, and only between benchmarks reported in the same time unit.
RatioReporter::RatioReporter()
    : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    const std::string& name = run.run_name.function_name;
    if (run.run_type == Run::RT_Aggregate) {
      if (run.aggregate_name == "median") aggregateMedians_[name] = run.GetAdjustedCPUTime();
    } else {
      repetitions_[name].push_back(run.GetAdjustedCPUTime());
    }
  }
  ConsoleReporter::ReportRuns(runs);
}

// The aggregate when repetitions ran; otherwise the median of the runs that were reported.
double RatioReporter::Median(const std::string& name) const {
  // A median computed by the library wins over the collected runs.
  if (auto it = aggregateMedians_.find(name); it != aggregateMedians_.end()) return it->second;
  auto it = repetitions_.find(name);
  if (it == repetitions_.end() || it->second.empty()) return -1;
  std::vector<double> times = it->second;
  std::sort(times.begin(), times.end());
  const std::size_t mid = times.size() / 2;
  // With an even count the two middle values are averaged: 2, 4, 6 and 10 give 5.
  return times.size() % 2 == 1 ? times[mid] : (times[mid - 1] + times[mid]) / 2;
}

double RatioReporter::Ratio(const std::string& figure, const std::string& ours) const {
  const std::string prefix = figure + "/";
  const double ourTime = Median(prefix + ours);
  double fastestPeer = -1;
  std::vector<std::string> names;
  for (const auto& [name, time] : aggregateMedians_) names.push_back(name);
  for (const auto& [name, times] : repetitions_) names.push_back(name);
  for (const std::string& name : names) {
    // The slash in the prefix keeps a figure from matching another whose name merely begins the
    // same.
    if (name.rfind(prefix, 0) != 0 || name == prefix + ours) continue;
    const double time = Median(name);
    // A name present in both maps comes up twice, which cannot change a minimum.
    if (time > 0 && (fastestPeer < 0 || time < fastestPeer)) fastestPeer = time;
  }
  if (ourTime <= 0 || fastestPeer <= 0) return -1;
  // Less time is better, so a value above 1 means ours is faster: 3 for the best peer against 2
  // gives 1.5.
  return fastestPeer / ourTime;
}

}  // namespace velorna::bench
