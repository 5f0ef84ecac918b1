// SPDX-License-Identifier: MIT
// Nettle: cfb8_encrypt/cfb8_decrypt over blowfish_encrypt, sha1, base64.
#include <nettle/base64.h>
#include <nettle/blowfish.h>
#include <nettle/cfb.h>
#include <nettle/sha1.h>

#include <cstring>
#include <memory>

#include "bench/peer.h"

namespace velorna::bench {

namespace {

// The cipher function with the generic signature the mode functions take.
void BlowfishEncrypt(const void* ctx, std::size_t length, std::uint8_t* dst,
                     const std::uint8_t* src) {
  // The mode functions pass the context as an untyped pointer, so it must really point to a
  // blowfish_ctx.
  blowfish_encrypt(static_cast<const blowfish_ctx*>(ctx), length, dst, src);
}

// Schedules the key anew on every call, so a job's time includes the key set-up as well as the
// bytes.
template <bool kDecrypt>
void Cfb8(const Bytes& key, const std::uint8_t* iv, const std::uint8_t* in, std::uint8_t* out,
          std::size_t n) {
  blowfish_ctx ctx;
  blowfish_set_key(&ctx, key.size(), key.data());
  std::uint8_t reg[BLOWFISH_BLOCK_SIZE];
  // The mode functions update the register in place as they go, so they get a copy and the
  // caller's vector stays unchanged for the next job.
  std::memcpy(reg, iv, sizeof reg);
  if (kDecrypt) {
    // Decryption passes the encrypting function too: CFB only ever runs the block cipher forwards,
    // to make the keystream.
    cfb8_decrypt(&ctx, BlowfishEncrypt, BLOWFISH_BLOCK_SIZE, reg, n, out, in);
  } else {
    cfb8_encrypt(&ctx, BlowfishEncrypt, BLOWFISH_BLOCK_SIZE, reg, n, out, in);
  }
}

}  // namespace

Peer MakeNettlePeer() {
  Peer peer;
  peer.name = "nettle";
  peer.cfb8Encrypt = Cfb8<false>;
  peer.cfb8Decrypt = Cfb8<true>;
  // Shared ownership keeps the context alive as long as any copy of the lambda, and each call
  // overwrites the previous schedule.
  auto ctx = std::make_shared<blowfish_ctx>();
  peer.keySchedule = [ctx](const Bytes& key) {
    blowfish_set_key(ctx.get(), key.size(), key.data());
  };
  peer.sha1 = [](const std::uint8_t* in, std::size_t n, std::uint8_t* digest) {
    sha1_ctx ctx;
    sha1_init(&ctx);
    sha1_update(&ctx, n, in);
    sha1_digest(&ctx, SHA1_DIGEST_SIZE, digest);
  };
  peer.base64Encode = [](const std::uint8_t* in, std::size_t n, char* out) {
    base64_encode_raw(out, n, in);
    // The length follows from n alone, padding included: 20 bytes give 28 characters.
    return BASE64_ENCODE_RAW_LENGTH(n);
  };
  peer.base64Decode = [](const char* in, std::size_t n, std::uint8_t* out) -> std::size_t {
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    // Starts as the upper bound for n characters; the update call replaces it with the count
    // really written.
    std::size_t written = BASE64_DECODE_LENGTH(n);
    // Invalid characters or an incomplete ending report 0 bytes, the same count as for empty
    // input.
    if (!base64_decode_update(&ctx, &written, out, n, in) || !base64_decode_final(&ctx)) return 0;
    return written;
  };
  return peer;
}

}  // namespace velorna::bench
