// SPDX-License-Identifier: MIT
// OpenSSL 3: the low-level BF_ interface (deprecated, but the only 8-bit CFB Blowfish it has)
// driven in the usual register loop; EVP for SHA-1 and Base64.
#define OPENSSL_SUPPRESS_DEPRECATED

#include <openssl/blowfish.h>
#include <openssl/evp.h>

#include <memory>

#include "bench/peer.h"

namespace velorna::bench {

namespace {

// Runs 8-bit CFB Blowfish by hand over OpenSSL's block function, and SHA-1 and Base64 through EVP,
// behind the common Peer functions. The shift register is held as two 32-bit halves, loaded
// big-endian from the initial vector because the block function works on word values, not bytes.
// CFB jobs schedule their own key on the stack; the key schedule operation overwrites one shared
// BF_KEY.
std::uint32_t LoadBigEndian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

template <bool kDecrypt>
void Cfb8(const Bytes& key, const std::uint8_t* iv, const std::uint8_t* in, std::uint8_t* out,
          std::size_t n) {
  BF_KEY schedule;
  BF_set_key(&schedule, static_cast<int>(key.size()), key.data());
  std::uint32_t left = LoadBigEndian(iv), right = LoadBigEndian(iv + 4);
  for (std::size_t i = 0; i < n; ++i) {
    BF_LONG block[2] = {left, right};
    BF_encrypt(block, &schedule);
    // The top byte of the left half is the first byte of the encrypted block, the only one that
    // 8-bit CFB uses.
    const auto keystream = static_cast<std::uint8_t>(block[0] >> 24);
    // The input byte is read before out[i] is written, so in and out may be the same buffer.
    const std::uint8_t cipherByte = kDecrypt ? in[i] : static_cast<std::uint8_t>(in[i] ^ keystream);
    out[i] = kDecrypt ? static_cast<std::uint8_t>(cipherByte ^ keystream) : cipherByte;
    // The register moves up one byte and takes in the ciphertext byte in both directions: 01020304
    // 05060708 with AA becomes 02030405 060708AA. The left half must go first, as it needs the old
    // top byte of the right.
    left = (left << 8) | (right >> 24);
    right = (right << 8) | cipherByte;
  }
}

}  // namespace

Peer MakeOpensslPeer() {
  Peer peer;
  peer.name = "openssl";
  peer.cfb8Encrypt = Cfb8<false>;
  peer.cfb8Decrypt = Cfb8<true>;
  auto schedule = std::make_shared<BF_KEY>();
  peer.keySchedule = [schedule](const Bytes& key) {
    BF_set_key(schedule.get(), static_cast<int>(key.size()), key.data());
  };
  peer.sha1 = [](const std::uint8_t* in, std::size_t n, std::uint8_t* digest) {
    EVP_Digest(in, n, digest, nullptr, EVP_sha1(), nullptr);
  };
  peer.base64Encode = [](const std::uint8_t* in, std::size_t n, char* out) {
    // The returned count leaves out the terminating NUL that EVP_EncodeBlock also writes, so the
    // buffer needs one byte more than the count. The length must fit in an int.
    return static_cast<std::size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out), in, static_cast<int>(n)));
  };
  // EVP_DecodeBlock counts pad characters as data: 3 bytes for every group of 4.
  peer.base64Decode = [](const char* in, std::size_t n, std::uint8_t* out) {
    return static_cast<std::size_t>(
        EVP_DecodeBlock(out, reinterpret_cast<const unsigned char*>(in), static_cast<int>(n)));
  };
  return peer;
}

}  // namespace velorna::bench
