// SPDX-License-Identifier: MIT
// SHA-1 (FIPS 180-1): 160-bit digest.
#pragma once

#include <cstdint>
#include <string>

#include "crypto/crypt_base.h"
#include "crypto/crypt_ids.h"

namespace velorna {

// Hashes a message in pieces: Initialize loads the starting state, AddData compresses whole blocks
// and keeps the tail, and Finish pads, writes the digest and wipes, so each message needs its own
// Initialize.
class TSha1 : public THash {
 public:
  static constexpr std::uint32_t kDigestBytes = 20;
  static constexpr std::uint32_t kBlockBytes = 64;

  explicit TSha1(TComponent* owner = nullptr);
  ~TSha1() override;

  static std::int32_t QueryId() { return IdSha1; }
  static std::string QueryAlgorithm() { return AlgorithmSha1; }
  // In bits, unlike kDigestBytes: 160 / 8 = 20.
  static std::int32_t QueryHashSize() { return 160; }
  static bool RunSelfTest();

  std::int32_t Id() const override { return QueryId(); }
  std::string Algorithm() const override { return QueryAlgorithm(); }
  std::int32_t HashSize() const override { return QueryHashSize(); }

  void Initialize() override;
  void Finish(std::uint8_t* digest) override;
  void Wipe() override;
  void AddData(const std::uint8_t* buffer, std::uint32_t length) override;

 private:
  void CompressPendingBlock();
  void CompressBlocks(const std::uint8_t* blocks, std::uint32_t count);

  std::uint32_t BitCountHigh_ = 0;
  std::uint32_t BitCountLow_ = 0;
  // Between calls 0 to 63, as a filled block is compressed at once.
  std::uint32_t BlockFill_ = 0;
  std::uint32_t HashState_[5] = {};
  // Bytes from BlockFill_ on are kept zero, because Finish writes only 0x80 and the bit count as
  // padding.
  std::uint8_t PendingBlock_[kBlockBytes] = {};
};

}  // namespace velorna
