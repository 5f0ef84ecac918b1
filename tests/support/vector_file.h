// SPDX-License-Identifier: MIT
// Reader for the published vector files under tests/data: '#' lines are comments, fields are
// separated by blanks, and a field in double quotes may hold blanks.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace velorna::test {

struct VectorRow {
  std::string where;  // "file:line", to name the case
  std::vector<std::string> fields;
};

// Names a parameterised case by its place in the file instead of a dump of its bytes.
inline void PrintTo(const VectorRow& row, std::ostream* os) {
  *os << row.where;
}

std::vector<VectorRow> ReadVectorFile(const std::string& fileName);
// Path of a file in tests/data.
std::string DataPath(const std::string& fileName);

std::vector<std::uint8_t> FromHex(const std::string& hex);
std::string ToHex(const std::uint8_t* bytes, std::size_t count);
std::string ToHex(const std::string& bytes);
// A quoted field without its quotes; other fields unchanged.
std::string Unquote(const std::string& field);

}  // namespace velorna::test
