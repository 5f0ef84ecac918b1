// SPDX-License-Identifier: MIT
// Looks for runs of secret bytes in memory: the scan behind the tests that prove a key, digest or
// passphrase is gone from an object or from a released block.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace velorna::test {

// Runs of secret bytes to look for; 4 bytes is one schedule word and one state word.
class SecretRuns {
 public:
  static constexpr std::size_t kRun = 4;

  // Every kRun-byte window of the bytes.
  void AddBytes(const void* memory, std::size_t count) {
    const auto* bytes = static_cast<const std::uint8_t*>(memory);
    for (std::size_t i = 0; i + kRun <= count; ++i) Add(bytes + i);
  }
  // 32-bit words as they sit in memory and in the other byte order, as a digest writes them.
  void AddWords(const std::uint32_t* words, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      Add(reinterpret_cast<const std::uint8_t*>(&words[i]));
      const std::uint32_t swapped = __builtin_bswap32(words[i]);
      Add(reinterpret_cast<const std::uint8_t*>(&swapped));
    }
  }

  // How many windows of the memory are one of the secrets.
  std::size_t CountIn(const void* memory, std::size_t count) const {
    const auto* bytes = static_cast<const std::uint8_t*>(memory);
    std::size_t found = 0;
    for (std::size_t i = 0; i + kRun <= count; ++i) {
      Run window;
      std::memcpy(window.data(), bytes + i, kRun);
      if (std::binary_search(runs_.begin(), runs_.end(), window)) ++found;
    }
    return found;
  }

  // Call once all secrets are in, before CountIn.
  void Seal() {
    std::sort(runs_.begin(), runs_.end());
    runs_.erase(std::unique(runs_.begin(), runs_.end()), runs_.end());
  }

 private:
  using Run = std::array<std::uint8_t, kRun>;
  // Runs of one repeated byte are what a wipe writes (0x00, 0xFF): never secrets.
  void Add(const std::uint8_t* bytes) {
    Run run;
    std::memcpy(run.data(), bytes, kRun);
    if (std::all_of(run.begin(), run.end(), [&](std::uint8_t b) { return b == run[0]; })) return;
    runs_.push_back(run);
  }
  std::vector<Run> runs_;
};

}  // namespace velorna::test
