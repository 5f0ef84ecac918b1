// SPDX-License-Identifier: MIT
// Never built: compiled by the crypto_include_fence test with velorna_crypto's include folders
// only, where the first include must be found and the second must not.
// clang-format off
#include "crypto/blowfish.h"
#include "app/line_codec.h"
// clang-format on
