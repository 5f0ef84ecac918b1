// SPDX-License-Identifier: MIT
// The Base64 buffer routines run into exactly the room they state, with sentinel bytes behind it,
// so that a write past the room fails the test that made it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "crypto/base64.h"

namespace velorna::test {

inline constexpr std::uint8_t kSentinel = 0xA5;
inline constexpr std::size_t kSentinelBytes = 8;

inline const std::uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

// Base64EncodeBytes into exactly its stated room followed by sentinel bytes.
inline std::string EncodeIntoRoom(const std::string& bytes) {
  const std::size_t room = (bytes.size() + 2) / 3 * 4;
  std::vector<char> buffer(room + kSentinelBytes, static_cast<char>(kSentinel));
  const std::int32_t written =
      Base64EncodeBytes(Bytes(bytes), buffer.data(), static_cast<std::int32_t>(bytes.size()));
  EXPECT_EQ(written, static_cast<std::int32_t>(room));
  for (std::size_t i = room; i < buffer.size(); ++i)
    EXPECT_EQ(static_cast<std::uint8_t>(buffer[i]), kSentinel) << "written past the room at " << i;
  return std::string(buffer.data(), room);
}

// Base64DecodeBytes into exactly its stated room followed by sentinel bytes.
inline std::string DecodeIntoRoom(const std::string& text) {
  const std::size_t room = text.size() / 4 * 3;
  std::vector<std::uint8_t> buffer(room + kSentinelBytes, kSentinel);
  const std::int32_t written =
      Base64DecodeBytes(text.data(), buffer.data(), static_cast<std::int32_t>(text.size()));
  EXPECT_GE(written, 0);
  EXPECT_LE(written, static_cast<std::int32_t>(room));
  for (std::size_t i = room; i < buffer.size(); ++i)
    EXPECT_EQ(buffer[i], kSentinel) << "written past the room at " << i;
  return std::string(reinterpret_cast<const char*>(buffer.data()),
                     std::min<std::size_t>(static_cast<std::size_t>(written), room));
}

}  // namespace velorna::test
