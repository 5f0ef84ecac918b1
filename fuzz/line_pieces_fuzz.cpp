// SPDX-License-Identifier: MIT
// LineCodec fed in pieces against the framework's text operations on whole lines of one keyed
// cipher: any lines, damaged cipher text above all, cut into pieces of any sizes, give byte for
// byte what the whole lines give, in both directions, with the cipher's chain running across the
// lines.
//
// Input: a byte whose low bit picks the direction, a passphrase length byte, the passphrase, a
// byte counting the piece sizes that follow, those sizes (0 stands for 1), then lines separated
// by LF. The sizes are used in turn, over and over.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/line_codec.h"
#include "crypto/blowfish.h"
#include "crypto/sha1.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/line_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velorna;
  fuzz::InputReader reader(data, size);
  const Direction direction = reader.TakeByte() % 2 == 0 ? Direction::Encode : Direction::Decode;
  const std::string passphrase = reader.TakeBytes(reader.TakeByte());
  const std::string sizes = reader.TakeBytes(reader.TakeByte());
  std::vector<std::string> lines;
  for (const Line& line : SplitLines(reader.TakeRest())) lines.push_back(line.text);

  TBlowfish cipher;
  cipher.InitializeFromPassphrase(passphrase, HashClassOf<TSha1>());
  LineCodec codec(passphrase, direction);
  std::size_t next = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view rest = lines[i];
    std::string made;
    while (!rest.empty()) {
      std::size_t piece = sizes.empty() ? rest.size() : std::uint8_t(sizes[next++ % sizes.size()]);
      piece = std::min(rest.size(), piece == 0 ? 1 : piece);
      codec.Feed(rest.substr(0, piece), made);
      rest.remove_prefix(piece);
    }
    codec.EndLine(made);
    VELORNA_FUZZ_CHECK(made == (direction == Direction::Encode ? cipher.EncryptText(lines[i])
                                                               : cipher.DecryptText(lines[i])));
  }
  return 0;
}
