// SPDX-License-Identifier: MIT
// Crypto++: CFB_Mode<Blowfish> with a feedback size of one byte, and SHA1.
#include <cryptopp/algparam.h>
#include <cryptopp/argnames.h>
#include <cryptopp/blowfish.h>
#include <cryptopp/modes.h>
#include <cryptopp/sha.h>

#include <memory>

#include "bench/peer.h"

namespace velorna::bench {

namespace {

// Runs Blowfish CFB, key schedules and SHA-1 through Crypto++ behind the common Peer functions.
// Each CFB call builds its own mode object, so no register carries over from one job to the next,
// while key schedules reuse one shared cipher.
template <class Mode>
void Cfb8(const Bytes& key, const std::uint8_t* iv, const std::uint8_t* in, std::uint8_t* out,
          std::size_t n) {
  Mode mode;
  // Without the explicit feedback size of 1 the mode would feed back whole 8-byte blocks and give
  // different ciphertext.
  mode.SetKey(key.data(), key.size(),
              CryptoPP::MakeParameters(CryptoPP::Name::FeedbackSize(), 1)(
                  CryptoPP::Name::IV(), CryptoPP::ConstByteArrayParameter(iv, 8)));
  mode.ProcessData(out, in, n);
}

}  // namespace

Peer MakeCryptoppPeer() {
  Peer peer;
  peer.name = "cryptopp";
  peer.cfb8Encrypt = Cfb8<CryptoPP::CFB_Mode<CryptoPP::Blowfish>::Encryption>;
  peer.cfb8Decrypt = Cfb8<CryptoPP::CFB_Mode<CryptoPP::Blowfish>::Decryption>;
  // The lambda owns the cipher through a shared_ptr, so copies of the Peer rekey the same object.
  auto cipher = std::make_shared<CryptoPP::Blowfish::Encryption>();
  peer.keySchedule = [cipher](const Bytes& key) { cipher->SetKey(key.data(), key.size()); };
  peer.sha1 = [](const std::uint8_t* in, std::size_t n, std::uint8_t* digest) {
    CryptoPP::SHA1().CalculateDigest(digest, in, n);
  };
  return peer;
}

}  // namespace velorna::bench
