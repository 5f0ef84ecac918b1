// SPDX-License-Identifier: MIT
// Console output as usual, plus the median time of every benchmark, from which the closing
// "ratio NAME VALUE" lines are made.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace velorna::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, as the library's own console output does.
  RatioReporter();
  void ReportRuns(const std::vector<Run>& runs) override;

  // Benchmarks are named "FIGURE/IMPLEMENTATION"; ours is "FIGURE/velorna". The ratio is the
  // fastest peer's median time divided by ours (our throughput over the fastest peer's); a
  // negative value when a figure is missing.
  double Ratio(const std::string& figure, const std::string& ours = "velorna") const;

 private:
  double Median(const std::string& name) const;

  std::map<std::string, double> aggregateMedians_;
  std::map<std::string, std::vector<double>> repetitions_;
};

}  // namespace velorna::bench
