// SPDX-License-Identifier: MIT
// SHA-1 digests as hex, read with a guard against writes past the 20 bytes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "crypto/sha1.h"
#include "tests/support/vector_file.h"

namespace velorna::test {

// Finish into a 20-byte buffer followed by sentinel bytes; the digest as hex.
inline std::string FinishHex(TSha1& sha) {
  std::array<std::uint8_t, 28> buffer;
  buffer.fill(0xA5);
  sha.Finish(buffer.data());
  for (std::size_t i = 20; i < buffer.size(); ++i)
    EXPECT_EQ(buffer[i], 0xA5) << "Finish wrote past the digest at " << i;
  return ToHex(buffer.data(), 20);
}

// The digest of one whole message as hex.
inline std::string Sha1Hex(const std::string& message) {
  TSha1 sha;
  sha.Initialize();
  sha.AddText(message);
  return FinishHex(sha);
}

}  // namespace velorna::test
