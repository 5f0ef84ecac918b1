// SPDX-License-Identifier: MIT
// Botan 2: "Blowfish/CFB(8)", the Blowfish block cipher and SHA-1.
#include <botan/block_cipher.h>
#include <botan/cipher_mode.h>
#include <botan/hash.h>

#include <cstring>
#include <memory>

#include "bench/peer.h"

namespace velorna::bench {

namespace {

template <Botan::Cipher_Dir kDirection>
void Cfb8(const Bytes& key, const std::uint8_t* iv, const std::uint8_t* in, std::uint8_t* out,
          std::size_t n) {
  auto mode = Botan::Cipher_Mode::create_or_throw("Blowfish/CFB(8)", kDirection);
  mode->set_key(key.data(), key.size());
  mode->start(iv, 8);
  // The mode works in place, a byte at a time being its granularity.
  if (out != in) std::memmove(out, in, n);
  mode->process(out, n);
}

}  // namespace

Peer MakeBotanPeer() {
  Peer peer;
  peer.name = "botan";
  peer.cfb8Encrypt = Cfb8<Botan::ENCRYPTION>;
  peer.cfb8Decrypt = Cfb8<Botan::DECRYPTION>;
  std::shared_ptr<Botan::BlockCipher> cipher = Botan::BlockCipher::create_or_throw("Blowfish");
  peer.keySchedule = [cipher](const Bytes& key) { cipher->set_key(key.data(), key.size()); };
  std::shared_ptr<Botan::HashFunction> hash = Botan::HashFunction::create_or_throw("SHA-1");
  peer.sha1 = [hash](const std::uint8_t* in, std::size_t n, std::uint8_t* digest) {
    hash->update(in, n);
    hash->final(digest);
  };
  return peer;
}

}  // namespace velorna::bench
