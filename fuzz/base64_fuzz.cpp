// SPDX-License-Identifier: MIT
// Base64: any text decodes without fault into at most 3 bytes per whole group of 4 characters, the
// buffer routine writes no more than it promises, and any bytes come back from their encoding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "crypto/base64.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velorna;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto length = static_cast<std::int32_t>(size);

  // The input as text to decode. The buffer is exactly the promised size, on the heap, so that
  // AddressSanitizer sees a write past it.
  const std::string decoded = Base64DecodeText(input);
  VELORNA_FUZZ_CHECK(decoded.size() <= size / 4 * 3);
  std::vector<std::uint8_t> buffer(size / 4 * 3);
  const std::int32_t written = Base64DecodeBytes(input.data(), buffer.data(), length);
  VELORNA_FUZZ_CHECK(written >= 0 && static_cast<std::size_t>(written) == decoded.size());
  VELORNA_FUZZ_CHECK(std::string(buffer.begin(), buffer.begin() + written) == decoded);

  // The input as bytes to encode.
  const std::string encoded = Base64EncodeText(input);
  VELORNA_FUZZ_CHECK(encoded.size() == (size + 2) / 3 * 4);
  VELORNA_FUZZ_CHECK(Base64DecodeText(encoded) == input);
  return 0;
}
