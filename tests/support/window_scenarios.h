// SPDX-License-Identifier: MIT
// Reader for tests/data/window-scenarios.txt, the window scenarios that the form model and every
// view replay (the file's head describes the format). Standard C++ only, so that the Windows build
// reads it too.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace velorna::test {

// One step or expectation: its verb ("click", "type", "expect", ...) and its arguments, quoted
// ones unescaped into UTF-8.
struct ScenarioStep {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;
};

struct Scenario {
  std::string name;
  std::string where;                        // "file:line" of its "row" line
  std::map<std::string, std::string> skip;  // view -> reason
  std::vector<ScenarioStep> steps;
};

// Names a parameterised case by its row.
inline void PrintTo(const Scenario& scenario, std::ostream* os) {
  *os << scenario.where << " " << scenario.name;
}

// Throws std::runtime_error naming the file and line of anything it cannot read.
std::vector<Scenario> ReadScenarios(const std::string& path);
std::vector<Scenario> ParseScenarios(std::string_view text, const std::string& fileName);

// The rows that view replays (those without a skip for it).
std::vector<Scenario> ScenariosFor(const std::vector<Scenario>& all, const std::string& view);

// UTF-8 as UTF-16, for the toolkit-free calls.
std::u16string Utf16(std::string_view utf8);

}  // namespace velorna::test
