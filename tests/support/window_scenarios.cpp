// SPDX-License-Identifier: MIT
#include "tests/support/window_scenarios.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/utf16.h"

namespace velorna::test {
namespace {

// Parses a line-based scenario script into rows, each with its steps and the views that skip it.
// ReadScenarios loads the file and passes its text to ParseScenarios, which cuts it into lines and
// has Words split each one, with Quoted decoding the quoted words. A row line opens a scenario and
// the skip and step lines after it belong to that one, so their order matters. Malformed lines end
// in Fail, which throws with the file and line.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

// Reads a quoted string starting at text[i] == '"'; leaves i past the closing quote. \uXXXX is a
// UTF-16 code unit: a pair of them makes one character beyond U+FFFF.
std::string Quoted(std::string_view text, std::size_t& i, const std::string& where) {
  std::string out;
  char32_t highSurrogate = 0;
  for (++i; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      ++i;
      // A high surrogate still held at the closing quote never met its low half.
      if (highSurrogate != 0) Fail(where, "lone surrogate in a string");
      return out;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash as the last character leaves the loop and is reported as an unterminated string.
    if (++i == text.size()) break;
    switch (text[i]) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      case 'u': {
        if (i + 4 >= text.size()) Fail(where, "short \\u escape");
        const char32_t unit =
            static_cast<char32_t>(std::stoul(std::string(text.substr(i + 1, 4)), nullptr, 16));
        // Stops on the last hex digit; the loop's own ++i then moves past it.
        i += 4;
        if (unit >= 0xD800 && unit < 0xDC00) {
          highSurrogate = unit;
        } else if (unit >= 0xDC00 && unit < 0xE000) {
          if (highSurrogate == 0) Fail(where, "lone surrogate in a string");
          AppendCharacterAsUtf8(0x10000 + ((highSurrogate - 0xD800) << 10) + (unit - 0xDC00), out);
          highSurrogate = 0;
        } else {
          AppendCharacterAsUtf8(unit, out);
        }
        break;
      }
      default:
        Fail(where, std::string("unknown escape \\") + text[i]);
    }
  }
  Fail(where, "unterminated string");
}

// Splits at blanks and tabs. A quoted word may be empty or hold blanks, and Quoted moves i past
// it; a # inside the line is an ordinary character.
std::vector<std::string> Words(std::string_view line, const std::string& where) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
    } else if (line[i] == '"') {
      words.push_back(Quoted(line, i, where));
    } else {
      const std::size_t end = line.find_first_of(" \t", i);
      words.emplace_back(line.substr(i, end == std::string_view::npos ? line.npos : end - i));
      i = end == std::string_view::npos ? line.size() : end;
    }
  }
  return words;
}

// Joins the words with single spaces, so runs of blanks between them collapse. With nothing from
// that index on, the result is empty, as for a row line without a name.
std::string Rest(const std::vector<std::string>& words, std::size_t from) {
  std::string rest;
  for (std::size_t i = from; i < words.size(); ++i) rest += (rest.empty() ? "" : " ") + words[i];
  return rest;
}

}  // namespace

std::vector<Scenario> ParseScenarios(std::string_view text, const std::string& fileName) {
  std::vector<Scenario> scenarios;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline uses up the whole text, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string where = fileName + ":" + std::to_string(number);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    // The line holds a character that is not blank, so there is at least one word and words[0]
    // exists.
    std::vector<std::string> words = Words(line, where);
    if (words[0] == "row") {
      scenarios.push_back({Rest(words, 1), where, {}, {}});
      continue;
    }
    if (scenarios.empty()) Fail(where, "a step before the first row");
    if (words[0] == "skip") {
      if (words.size() < 3) Fail(where, "a skip names its view and its reason");
      // A second skip for the same view replaces the first one's reason.
      scenarios.back().skip[words[1]] = Rest(words, 2);
      continue;
    }
    ScenarioStep step{number, words[0], {}};
    step.args.assign(words.begin() + 1, words.end());
    scenarios.back().steps.push_back(std::move(step));
  }
  return scenarios;
}

std::vector<Scenario> ReadScenarios(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream contents;
  contents << file.rdbuf();
  const std::size_t slash = path.find_last_of("/\\");
  // Both kinds of slash are cut, so messages name only the file: data/x.txt gives x.txt:12.
  return ParseScenarios(contents.str(), slash == std::string::npos ? path : path.substr(slash + 1));
}

std::vector<Scenario> ScenariosFor(const std::vector<Scenario>& all, const std::string& view) {
  std::vector<Scenario> rows;
  for (const Scenario& scenario : all) {
    if (!scenario.skip.contains(view)) rows.push_back(scenario);
  }
  return rows;
}

std::u16string Utf16(std::string_view utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    const int extra = byte < 0x80 ? 0 : byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    // Keeps the lead byte's payload bits, on the assumption that the input is well-formed UTF-8.
    // For E4 B8 AD, extra is 2 and the mask 0x0F, which leaves 4; the two following bytes make it
    // 0x138, then 0x4E2D.
    char32_t c = extra == 0 ? byte : byte & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    if (c >= 0x10000) {
      // Beyond U+FFFF a character takes two units: 0x1F600 less 0x10000 is 0xF600, which splits
      // into 0xD83D and 0xDE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

}  // namespace velorna::test
