// SPDX-License-Identifier: MIT
// The inputs every implementation gets, made once from fixed seeds, and the check that all
// implementations agree on them before anything is timed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/peer.h"

namespace velorna::bench {

struct Workload {
  static constexpr std::size_t kCfbBytes = 4 << 20;
  static constexpr std::size_t kHashBytes = 1 << 20;
  static constexpr std::size_t kBase64Bytes = 1 << 20;
  static constexpr std::size_t kTextLines = 100000;
  static constexpr std::size_t kTextBytes = 10000000;  // line breaks included

  Bytes key;  // 20 bytes, the size of a passphrase digest
  std::uint8_t iv[8];
  Bytes plain;   // kCfbBytes
  Bytes cipher;  // plain under key and iv, 8-bit CFB
  Bytes hashInput;
  Bytes base64Input;
  std::string base64Text;

  // The line commands: a text of kTextLines lines, their encoded forms, and for the peers the key,
  // initial vector and cipher bytes that the same lines make as one 8-bit CFB stream.
  std::string passphrase;
  std::vector<std::string> lines;
  std::vector<std::string> encodedLines;
  Bytes lineKey;
  std::uint8_t lineIv[8];
  Bytes lineCipher;
  Bytes linePlain;
};

Workload MakeWorkload();

// Returns an empty string when every implementation gives the same answers, else what differs.
std::string CheckAgreement(const Workload& work, const std::vector<Peer>& peers);

}  // namespace velorna::bench
