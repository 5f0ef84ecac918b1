// SPDX-License-Identifier: MIT
#include "tests/support/vector_file.h"

#include <cctype>
#include <fstream>
#include <stdexcept>

namespace velorna::test {

// Splits text data files into rows of string fields and converts fields to and from bytes.
// ReadVectorFile finds its file through DataPath and leaves the fields undecoded; FromHex and
// Unquote then turn one field at a time into its value. A file that cannot be opened, an unclosed
// quote or an odd hex length throws std::runtime_error.
std::string DataPath(const std::string& fileName) {
  return std::string(VELORNA_TEST_DATA_DIR) + "/" + fileName;
}

std::vector<VectorRow> ReadVectorFile(const std::string& fileName) {
  std::ifstream in(DataPath(fileName));
  if (!in) throw std::runtime_error("cannot open test data " + fileName);
  std::vector<VectorRow> rows;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    VectorRow row{fileName + ":" + std::to_string(number), {}};
    std::size_t i = 0;
    while (i < line.size()) {
      if (std::isspace(static_cast<unsigned char>(line[i]))) {
        ++i;
      } else if (line[i] == '#' && row.fields.empty()) {
        // A # after the first field is data: ab #c gives the fields ab and #c.
        break;
      } else if (line[i] == '"') {
        const std::size_t close = line.find('"', i + 1);
        if (close == std::string::npos) throw std::runtime_error("unclosed quote at " + row.where);
        // The quotes stay in the field, so "" still counts as one and Unquote can tell quoted
        // fields from bare ones.
        row.fields.push_back(line.substr(i, close - i + 1));
        i = close + 1;
      } else {
        std::size_t end = i;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
        row.fields.push_back(line.substr(i, end - i));
        i = end;
      }
    }
    // Blank and comment lines add no row but have been counted, so where matches the line in the
    // file.
    if (!row.fields.empty()) rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::uint8_t> FromHex(const std::string& hex) {
  if (hex.size() % 2 != 0) throw std::runtime_error("odd hex length: " + hex);
  std::vector<std::uint8_t> bytes(hex.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
  return bytes;
}

std::string ToHex(const std::uint8_t* bytes, std::size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * count);
  for (std::size_t i = 0; i < count; ++i) {
    hex.push_back(kDigits[bytes[i] >> 4]);
    hex.push_back(kDigits[bytes[i] & 15]);
  }
  return hex;
}

std::string ToHex(const std::string& bytes) {
  return ToHex(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string Unquote(const std::string& field) {
  // The size test keeps a lone quote, which is both front and back, from being cut.
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
    return field.substr(1, field.size() - 2);
  return field;
}

}  // namespace velorna::test
