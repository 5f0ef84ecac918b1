// SPDX-License-Identifier: MIT
// What the block-mode tests share: the modes in pairs, a key and vector, and short ways to key a
// cipher, run one operation or a run cut at random points, and read its chain vector.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "crypto/block_ciphers.h"
#include "crypto/blowfish.h"
#include "tests/support/vector_file.h"

namespace velorna::test::block_cipher_fixture {

using Bytes = std::vector<std::uint8_t>;
using Block = std::array<std::uint8_t, 8>;
using test::FromHex;
using test::ToHex;

using ModeOperation = void (TBlockCipher::*)(const std::uint8_t*, std::uint8_t*, std::uint32_t);

struct ModePair {
  const char* name;
  TCipherMode mode;
  ModeOperation encrypt;
  ModeOperation decrypt;
};

inline const ModePair kModes[] = {
    {"CBC", cmCBC, &TBlockCipher::EncryptCBC, &TBlockCipher::DecryptCBC},
    {"CFB8bit", cmCFB8bit, &TBlockCipher::EncryptCFB8bit, &TBlockCipher::DecryptCFB8bit},
    {"CFBblock", cmCFBblock, &TBlockCipher::EncryptCFBblock, &TBlockCipher::DecryptCFBblock},
    {"OFB", cmOFB, &TBlockCipher::EncryptOFB, &TBlockCipher::DecryptOFB},
    {"CTR", cmCTR, &TBlockCipher::EncryptCTR, &TBlockCipher::DecryptCTR},
};

inline const Bytes kKey = FromHex("f0e1d2c3b4a5968778695a4b3c2d1e0f00112233");
inline const Block kIv = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};

inline Bytes RandomBytes(std::mt19937& random, std::size_t count) {
  Bytes bytes(count);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

inline std::string Hex(const Bytes& bytes) {
  return ToHex(bytes.data(), bytes.size());
}
inline std::string Hex(const Block& block) {
  return ToHex(block.data(), block.size());
}

inline void Key(TBlockCipher64& cipher, const Bytes& key, const std::uint8_t* iv = nullptr) {
  cipher.Initialize(key.data(), static_cast<std::uint32_t>(8 * key.size()), iv);
}

inline Block ChainVector(TBlockCipher64& cipher) {
  Block vector;
  cipher.ReadIV(vector.data());
  return vector;
}

inline Bytes Apply(TBlockCipher& cipher, ModeOperation operation, const Bytes& input) {
  Bytes output(input.size());
  (cipher.*operation)(input.data(), output.data(), static_cast<std::uint32_t>(input.size()));
  return output;
}

// Runs one direction over data cut at random points, in place or into a separate buffer; returns
// the output and leaves the chain vector in `chain`.
inline Bytes RunInPieces(TBlowfish& cipher, const Bytes& in, bool decrypt, bool inPlace,
                         std::mt19937& random, std::uint8_t* chain) {
  Bytes out = inPlace ? in : Bytes(in.size(), 0xA5);
  const std::uint8_t* source = inPlace ? out.data() : in.data();
  std::size_t done = 0;
  while (done < in.size()) {
    const std::size_t rest = in.size() - done;
    const std::size_t piece =
        random() % 4 == 0 ? rest : std::min<std::size_t>(rest, random() % 700);
    const auto length = static_cast<std::uint32_t>(piece);
    if (decrypt) {
      cipher.DecryptCFB8bit(source + done, out.data() + done, length);
    } else {
      cipher.EncryptCFB8bit(source + done, out.data() + done, length);
    }
    done += piece;
  }
  cipher.ReadIV(chain);
  return out;
}

inline std::size_t RandomLength(std::mt19937& random, int round) {
  // Every short length, the 8-register groups and 256-byte runs around their edges, then any.
  if (round < 40) return static_cast<std::size_t>(round);
  static constexpr std::size_t kEdges[] = {255, 256, 257, 511, 513, 10000};
  if (round < 46) return kEdges[round - 40];
  return random() % 10001;
}

}  // namespace velorna::test::block_cipher_fixture
