// SPDX-License-Identifier: MIT
// libgcrypt: GCRY_CIPHER_BLOWFISH in GCRY_CIPHER_MODE_CFB8, and SHA-1.
#include <gcrypt.h>

#include <memory>
#include <stdexcept>

#include "bench/peer.h"

namespace velorna::bench {

namespace {

// Drives libgcrypt behind the common Peer functions, turning the error codes of its cipher calls
// into exceptions. The library is initialized before the first handle is opened; CFB jobs then
// open a handle each, while key schedules reuse a shared one.
void Check(gcry_error_t error) {
  if (error != 0) throw std::runtime_error(std::string("libgcrypt: ") + gcry_strerror(error));
}

void InitializeLibrary() {
  // The static local makes the set-up run once, however often a peer is made.
  static const bool done = [] {
    // The version check must come first, since it also initializes the library's internals; the
    // closing control call then declares initialization finished.
    gcry_check_version(nullptr);
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  (void)done;
}

struct Handle {
  gcry_cipher_hd_t hd = nullptr;
  // If opening fails, Check throws from the constructor and the destructor does not run, so no
  // unopened handle is closed.
  Handle() { Check(gcry_cipher_open(&hd, GCRY_CIPHER_BLOWFISH, GCRY_CIPHER_MODE_CFB8, 0)); }
  ~Handle() { gcry_cipher_close(hd); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
};

template <bool kDecrypt>
void Cfb8(const Bytes& key, const std::uint8_t* iv, const std::uint8_t* in, std::uint8_t* out,
          std::size_t n) {
  Handle h;
  Check(gcry_cipher_setkey(h.hd, key.data(), key.size()));
  // The vector is set after the key and gives this job its starting register.
  Check(gcry_cipher_setiv(h.hd, iv, 8));
  Check(kDecrypt ? gcry_cipher_decrypt(h.hd, out, n, in, n)
                 : gcry_cipher_encrypt(h.hd, out, n, in, n));
}

}  // namespace

Peer MakeGcryptPeer() {
  InitializeLibrary();
  Peer peer;
  peer.name = "libgcrypt";
  peer.cfb8Encrypt = Cfb8<false>;
  peer.cfb8Decrypt = Cfb8<true>;
  auto handle = std::make_shared<Handle>();
  peer.keySchedule = [handle](const Bytes& key) {
    Check(gcry_cipher_setkey(handle->hd, key.data(), key.size()));
  };
  peer.sha1 = [](const std::uint8_t* in, std::size_t n, std::uint8_t* digest) {
    gcry_md_hash_buffer(GCRY_MD_SHA1, digest, in, n);
  };
  return peer;
}

}  // namespace velorna::bench
