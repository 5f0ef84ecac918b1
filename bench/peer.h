// SPDX-License-Identifier: MIT
// A peer library as the benchmark drives it: each operation runs one whole job on caller buffers.
// An empty function means the library offers no such operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velorna::bench {

using Bytes = std::vector<std::uint8_t>;

struct Peer {
  std::string name;
  // 8-bit CFB Blowfish under a 20-byte key and an 8-byte initial vector, from a fresh register.
  std::function<void(const Bytes&key, const std::uint8_t*iv, const std::uint8_t*in,
                     std::uint8_t*out, std::size_t n)>
      cfb8Encrypt, cfb8Decrypt;
  // One Blowfish key schedule; the keyed object lives inside the peer between calls.
  std::function<void(const Bytes& key)> keySchedule;
  std::function<void(const std::uint8_t* in, std::size_t n, std::uint8_t* digest)> sha1;
  // Encode writes ((n + 2) / 3) * 4 characters; decode returns the count of bytes it reports.
  std::function<std::size_t(const std::uint8_t* in, std::size_t n, char* out)> base64Encode;
  std::function<std::size_t(const char* in, std::size_t n, std::uint8_t* out)> base64Decode;
};

Peer MakeOpensslPeer();
Peer MakeNettlePeer();
Peer MakeGcryptPeer();
Peer MakeCryptoppPeer();
Peer MakeBotanPeer();

inline std::vector<Peer> AllPeers() {
  return {MakeOpensslPeer(), MakeNettlePeer(), MakeGcryptPeer(), MakeCryptoppPeer(),
          MakeBotanPeer()};
}

}  // namespace velorna::bench
