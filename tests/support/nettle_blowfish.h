// SPDX-License-Identifier: MIT
// Nettle's Blowfish, the independent implementation the tests compare against. Short keys are
// repeated up to Nettle's minimum; both schedules cycle the key bytes, so it is the same key
// (BlowfishSchedule.KeyWrittenTwiceIsTheSameKey proves that for ours).
#pragma once

#include <nettle/blowfish.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velorna::test {

struct NettleBlowfish {
  using Block = std::array<std::uint8_t, 8>;

  explicit NettleBlowfish(const std::vector<std::uint8_t>& key) {
    std::vector<std::uint8_t> longEnough = key;
    while (longEnough.size() < BLOWFISH_MIN_KEY_SIZE)
      longEnough.insert(longEnough.end(), key.begin(), key.end());
    blowfish_set_key(&context, longEnough.size(), longEnough.data());  // 0 only flags a weak key
  }
  Block Encrypt(const Block& block) const {
    Block out;
    blowfish_encrypt(&context, 8, out.data(), block.data());
    return out;
  }
  // In the shape Nettle's mode functions take.
  static void EncryptFunction(const void* context, std::size_t length, std::uint8_t* dst,
                              const std::uint8_t* src) {
    blowfish_encrypt(static_cast<const blowfish_ctx*>(context), length, dst, src);
  }
  static void DecryptFunction(const void* context, std::size_t length, std::uint8_t* dst,
                              const std::uint8_t* src) {
    blowfish_decrypt(static_cast<const blowfish_ctx*>(context), length, dst, src);
  }
  blowfish_ctx context;
};

}  // namespace velorna::test
