// SPDX-License-Identifier: MIT
#include "app/line_codec.h"

#include "crypto/blowfish.h"
#include "crypto/sha1.h"

namespace velorna {

LineCodec::LineCodec(std::string_view passphrase, Direction direction)
    : direction_(direction), cipher_(std::make_unique<TBlowfish>()) {
  cipher_->InitializeFromPassphrase(passphrase, HashClassOf<TSha1>());
}

LineCodec::~LineCodec() {
  cipher_->Wipe();
}

void LineCodec::Transform(std::string_view line, std::string& result) {
  if (direction_ == Direction::Encode) {
    cipher_->EncryptText(line, result);
  } else {
    cipher_->DecryptText(line, result);
  }
}

}  // namespace velorna
