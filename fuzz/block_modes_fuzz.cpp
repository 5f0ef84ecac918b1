// SPDX-License-Identifier: MIT
// The ten mode operations of TBlockCipher64 against a reference written straight from the mode
// definitions: plain byte loops over the block function, nothing shared with the code under test
// but EncryptBlock and DecryptBlock. Every operation is run out of place and in place, over the
// data cut into calls of a fuzzed size, and must agree with the reference in every output byte
// and in the chain vector after every call. Each encryption must also decrypt back.
//
// Input: key length byte, key, flags (bit 0: an initial vector follows), 8 bytes of initial
// vector, call size byte (0: one call over everything), then the data.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "crypto/blowfish.h"
#include "fuzz/fuzz_check.h"

namespace velorna {
namespace {

using Block = std::array<std::uint8_t, 8>;
using Bytes = std::vector<std::uint8_t>;

// The modes as their definitions read, one byte at a time.
class ReferenceModes {
 public:
  ReferenceModes(TBlowfish& blockFunction, const Block& initVector)
      : blockFunction_(blockFunction), chain_(initVector) {}

  const Block& Chain() const { return chain_; }

  Bytes EncryptCBC(const Bytes& in) {
    Bytes out(in.size());
    const std::size_t whole = in.size() / 8 * 8;
    for (std::size_t j = 0; j < whole; j += 8) {
      Block block;
      for (int k = 0; k < 8; ++k) block[k] = in[j + k] ^ chain_[k];
      chain_ = E(block);
      for (int k = 0; k < 8; ++k) out[j + k] = chain_[k];
    }
    KeystreamTail(in, out, whole);
    return out;
  }

  Bytes DecryptCBC(const Bytes& in) {
    Bytes out(in.size());
    const std::size_t whole = in.size() / 8 * 8;
    for (std::size_t j = 0; j < whole; j += 8) {
      const Block cipherBlock = Slice(in, j);
      const Block plain = D(cipherBlock);
      for (int k = 0; k < 8; ++k) out[j + k] = plain[k] ^ chain_[k];
      chain_ = cipherBlock;
    }
    KeystreamTail(in, out, whole);
    return out;
  }

  Bytes EncryptCFB8bit(const Bytes& in) {
    Bytes out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
      out[i] = in[i] ^ E(chain_)[0];
      ShiftIn(out[i]);
    }
    return out;
  }

  Bytes DecryptCFB8bit(const Bytes& in) {
    Bytes out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
      out[i] = in[i] ^ E(chain_)[0];
      ShiftIn(in[i]);
    }
    return out;
  }

  Bytes EncryptCFBblock(const Bytes& in) {
    Bytes out(in.size());
    const std::size_t whole = in.size() / 8 * 8;
    for (std::size_t j = 0; j < whole; j += 8) {
      chain_ = E(chain_);
      for (int k = 0; k < 8; ++k) out[j + k] = in[j + k] ^ chain_[k];
      chain_ = Slice(out, j);
    }
    KeystreamTail(in, out, whole);
    return out;
  }

  Bytes DecryptCFBblock(const Bytes& in) {
    Bytes out(in.size());
    const std::size_t whole = in.size() / 8 * 8;
    for (std::size_t j = 0; j < whole; j += 8) {
      chain_ = E(chain_);
      for (int k = 0; k < 8; ++k) out[j + k] = in[j + k] ^ chain_[k];
      chain_ = Slice(in, j);
    }
    KeystreamTail(in, out, whole);
    return out;
  }

  Bytes OFB(const Bytes& in) {
    Bytes out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
      if (i % 8 == 0) chain_ = E(chain_);
      out[i] = in[i] ^ chain_[i % 8];
    }
    return out;
  }

  Bytes CTR(const Bytes& in) {
    Bytes out(in.size());
    Block keystream{};
    for (std::size_t i = 0; i < in.size(); ++i) {
      if (i % 8 == 0) {
        keystream = E(chain_);
        for (int k = 7; k >= 0 && ++chain_[k] == 0; --k) {
        }
      }
      out[i] = in[i] ^ keystream[i % 8];
    }
    return out;
  }

 private:
  Block E(const Block& in) {
    Block out;
    blockFunction_.EncryptBlock(in.data(), out.data());
    return out;
  }
  Block D(const Block& in) {
    Block out;
    blockFunction_.DecryptBlock(in.data(), out.data());
    return out;
  }
  static Block Slice(const Bytes& bytes, std::size_t offset) {
    Block block;
    for (int k = 0; k < 8; ++k) block[k] = bytes[offset + k];
    return block;
  }
  void ShiftIn(std::uint8_t cipherByte) {
    for (int k = 0; k < 7; ++k) chain_[k] = chain_[k + 1];
    chain_[7] = cipherByte;
  }
  // CBC and full-block CFB: a tail is XORed with the enciphered chain vector, which stays.
  void KeystreamTail(const Bytes& in, Bytes& out, std::size_t tailStart) {
    if (tailStart == in.size()) return;
    chain_ = E(chain_);
    for (std::size_t i = tailStart; i < in.size(); ++i) out[i] = in[i] ^ chain_[i - tailStart];
  }

  TBlowfish& blockFunction_;
  Block chain_;
};

using ModeOperation = void (TBlockCipher64::*)(const std::uint8_t*, std::uint8_t*, std::uint32_t);
using ReferenceOperation = Bytes (ReferenceModes::*)(const Bytes&);

struct Operation {
  ModeOperation tested;
  ReferenceOperation reference;
  int inverse;  // index of the operation that undoes this one
};

const Operation kOperations[] = {
    {&TBlockCipher64::EncryptCBC, &ReferenceModes::EncryptCBC, 1},
    {&TBlockCipher64::DecryptCBC, &ReferenceModes::DecryptCBC, 0},
    {&TBlockCipher64::EncryptCFB8bit, &ReferenceModes::EncryptCFB8bit, 3},
    {&TBlockCipher64::DecryptCFB8bit, &ReferenceModes::DecryptCFB8bit, 2},
    {&TBlockCipher64::EncryptCFBblock, &ReferenceModes::EncryptCFBblock, 5},
    {&TBlockCipher64::DecryptCFBblock, &ReferenceModes::DecryptCFBblock, 4},
    {&TBlockCipher64::EncryptOFB, &ReferenceModes::OFB, 7},
    {&TBlockCipher64::DecryptOFB, &ReferenceModes::OFB, 6},
    {&TBlockCipher64::EncryptCTR, &ReferenceModes::CTR, 9},
    {&TBlockCipher64::DecryptCTR, &ReferenceModes::CTR, 8},
};

Block ChainOf(TBlockCipher64& cipher) {
  Block chain;
  cipher.ReadIV(chain.data());
  return chain;
}

// Two objects keyed alike: one runs every operation out of place, the other in place.
struct CiphersUnderTest {
  TBlowfish outOfPlace;
  TBlowfish inPlace;
};

// Runs one operation over the data in calls of callSize bytes (0: one call), out of place and in
// place, checks both against the reference after every call, and returns the output.
Bytes RunChecked(CiphersUnderTest& ciphers, TBlowfish& blockFunction, const Block& initVector,
                 const Operation& operation, const Bytes& data, std::size_t callSize) {
  ReferenceModes reference(blockFunction, initVector);
  ciphers.outOfPlace.Restart();
  ciphers.inPlace.Restart();
  Bytes outOfPlace(data.size()), inPlace = data, expected;
  if (callSize == 0) callSize = data.empty() ? 1 : data.size();

  // A call of length 0 first: it must leave the chain as it is.
  (ciphers.outOfPlace.*operation.tested)(data.data(), outOfPlace.data(), 0);
  VELORNA_FUZZ_CHECK(ChainOf(ciphers.outOfPlace) == initVector);

  for (std::size_t offset = 0; offset < data.size(); offset += callSize) {
    const std::size_t length = std::min(callSize, data.size() - offset);
    const auto count = static_cast<std::uint32_t>(length);
    const Bytes want = (reference.*operation.reference)(
        Bytes(data.begin() + offset, data.begin() + offset + length));
    expected.insert(expected.end(), want.begin(), want.end());

    (ciphers.outOfPlace.*operation.tested)(data.data() + offset, outOfPlace.data() + offset, count);
    VELORNA_FUZZ_CHECK(ChainOf(ciphers.outOfPlace) == reference.Chain());
    (ciphers.inPlace.*operation.tested)(inPlace.data() + offset, inPlace.data() + offset, count);
    VELORNA_FUZZ_CHECK(ChainOf(ciphers.inPlace) == reference.Chain());
  }
  VELORNA_FUZZ_CHECK(outOfPlace == expected);
  VELORNA_FUZZ_CHECK(inPlace == expected);
  return outOfPlace;
}

}  // namespace
}  // namespace velorna

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velorna;
  fuzz::InputReader input(data, size);
  const std::string key = input.TakeBytes(1 + input.TakeByte() % 56);
  const bool withInitVector = (input.TakeByte() & 1) != 0;
  const std::string initVectorBytes = input.TakeBytes(8);
  const std::size_t callSize = input.TakeByte() % 24;
  const std::string rest = input.TakeRest();
  const Bytes plain(rest.begin(), rest.end());
  if (key.empty()) return 0;

  const auto* keyBytes = reinterpret_cast<const std::uint8_t*>(key.data());
  const auto keyBits = static_cast<std::uint32_t>(8 * key.size());
  Block givenVector{};
  std::copy(initVectorBytes.begin(), initVectorBytes.end(), givenVector.begin());
  const std::uint8_t* initVectorArgument = withInitVector ? givenVector.data() : nullptr;

  CiphersUnderTest ciphers;
  ciphers.outOfPlace.Initialize(keyBytes, keyBits, initVectorArgument);
  ciphers.inPlace.Initialize(keyBytes, keyBits, initVectorArgument);
  TBlowfish blockFunction;
  blockFunction.Initialize(keyBytes, keyBits);

  // Without a vector, the initial vector is the encryption of eight zero bytes.
  Block initVector = givenVector;
  if (!withInitVector) {
    const Block zeros{};
    blockFunction.EncryptBlock(zeros.data(), initVector.data());
  }
  VELORNA_FUZZ_CHECK(ChainOf(ciphers.outOfPlace) == initVector);

  for (const Operation& operation : kOperations) {
    const Bytes output = RunChecked(ciphers, blockFunction, initVector, operation, plain, callSize);
    const Bytes back = RunChecked(ciphers, blockFunction, initVector,
                                  kOperations[operation.inverse], output, callSize);
    VELORNA_FUZZ_CHECK(back == plain);
  }
  return 0;
}
