// SPDX-License-Identifier: MIT
#include "bench/workload.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "app/line_codec.h"
#include "crypto/base64.h"
#include "crypto/blowfish.h"
#include "crypto/sha1.h"

namespace velorna::bench {

namespace {

// Makes the benchmark inputs from one seeded generator and compares the implementations on them.
// Each draw advances that generator, so adding or moving one changes all data made after it. The
// expected cipher bytes, Base64 text and encoded lines come from our own code; CheckAgreement then
// decodes them with our code and holds every peer's results against them, so an error in our
// encoding shows up as a disagreement with the peers.
Bytes RandomBytes(std::mt19937_64& rng, std::size_t n) {
  Bytes bytes(n);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  return bytes;
}

// Printable text of kTextLines lines whose lengths vary around the average that fills kTextBytes.
std::vector<std::string> MakeLines(std::mt19937_64& rng) {
  // 10,000,000 / 100,000 is 100 bytes a line, less one for the line break: 99.
  constexpr std::size_t kAverage = Workload::kTextBytes / Workload::kTextLines - 1;
  std::vector<std::string> lines(Workload::kTextLines);
  std::size_t total = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // 99 - 40 plus 0 to 80 gives 59 to 139 characters, centred on 99.
    std::size_t length = kAverage - 40 + rng() % 81;
    if (i + 1 == lines.size()) length = Workload::kTextBytes - total - 1;  // exact total
    lines[i].resize(length);
    // Codes 32 to 126, so no line contains a line break of its own.
    for (auto& c : lines[i]) c = static_cast<char>(' ' + rng() % 95);
    total += length + 1;
  }
  return lines;
}

}  // namespace

Workload MakeWorkload() {
  // The standard fixes this generator's output, and the code reduces it with casts and remainders
  // instead of library distributions, so the data is the same on every platform.
  std::mt19937_64 rng(20240611);
  Workload work;
  work.key = RandomBytes(rng, 20);
  const Bytes iv = RandomBytes(rng, 8);
  std::memcpy(work.iv, iv.data(), 8);
  work.plain = RandomBytes(rng, Workload::kCfbBytes);
  work.cipher.resize(work.plain.size());
  TBlowfish cipher;
  cipher.Initialize(work.key.data(), 160, work.iv);
  cipher.EncryptCFB8bit(work.plain.data(), work.cipher.data(),
                        static_cast<std::uint32_t>(work.plain.size()));

  work.hashInput = RandomBytes(rng, Workload::kHashBytes);
  work.base64Input = RandomBytes(rng, Workload::kBase64Bytes);
  work.base64Text = Base64EncodeText(std::string(work.base64Input.begin(), work.base64Input.end()));

  work.passphrase = "a passphrase for ten megabytes of lines";
  work.lines = MakeLines(rng);
  // One codec for all lines: its state carries over, so each encoded line depends on those before
  // it.
  LineCodec codec(work.passphrase, Direction::Encode);
  for (const auto& line : work.lines) codec.Transform(line, work.encodedLines.emplace_back());

  // Peers take a raw key, not a passphrase, so the line key is derived here as the passphrase's
  // SHA-1 digest.
  TSha1 hash;
  hash.Initialize();
  hash.AddText(work.passphrase);
  work.lineKey.resize(TSha1::kDigestBytes);
  hash.Finish(work.lineKey.data());
  // No initial vector is passed; the one the cipher then holds is read out at once, for the peers
  // to start from.
  cipher.Initialize(work.lineKey.data(), 160);
  cipher.ReadIV(work.lineIv);
  for (std::size_t i = 0; i < work.lines.size(); ++i) {
    // Undoing the Base64 gives back the cipher bytes, one per plain byte in 8-bit CFB. Joined in
    // line order they form a single stream as long as linePlain.
    const std::string bytes = Base64DecodeText(work.encodedLines[i]);
    work.lineCipher.insert(work.lineCipher.end(), bytes.begin(), bytes.end());
    work.linePlain.insert(work.linePlain.end(), work.lines[i].begin(), work.lines[i].end());
  }
  return work;
}

// Collects every difference instead of stopping at the first, one line each. A peer must provide
// both CFB functions, which are called untested; SHA-1 and Base64 are checked only where present.
std::string CheckAgreement(const Workload& work, const std::vector<Peer>& peers) {
  const std::size_t n = work.plain.size();
  Bytes out(std::max(n, work.lineCipher.size()));
  std::string problems;
  auto expect = [&](bool same, const std::string& what) {
    if (!same) problems += what + " differs\n";
  };
  // Compares just the expected length, since the reused buffer may hold a longer earlier result
  // behind it.
  auto equalTo = [&](const Bytes& expected) {
    return std::equal(expected.begin(), expected.end(), out.begin());
  };

  {
    LineCodec codec(work.passphrase, Direction::Decode);
    bool same = true;
    std::string line;
    for (std::size_t i = 0; i < work.lines.size(); ++i) {
      codec.Transform(work.encodedLines[i], line);
      same = same && line == work.lines[i];
    }
    expect(same, "velorna: LineCodec decoding of its own encoded lines");
  }

  {
    TBlowfish cipher;
    cipher.Initialize(work.key.data(), 160, work.iv);
    cipher.DecryptCFB8bit(work.cipher.data(), out.data(), static_cast<std::uint32_t>(n));
    expect(equalTo(work.plain), "velorna: 8-bit CFB decryption");
    const std::string decoded = Base64DecodeText(work.base64Text);
    // The sizes are compared first, so that memcmp never reads past the shorter input.
    expect(decoded.size() == work.base64Input.size() &&
               std::memcmp(decoded.data(), work.base64Input.data(), decoded.size()) == 0,
           "velorna: Base64 decoding");
  }

  TSha1 hash;
  std::uint8_t ours[TSha1::kDigestBytes], theirs[TSha1::kDigestBytes];
  hash.Initialize();
  hash.AddData(work.hashInput.data(), static_cast<std::uint32_t>(work.hashInput.size()));
  hash.Finish(ours);

  const std::string& text = work.base64Text;
  for (const Peer& peer : peers) {
    peer.cfb8Encrypt(work.key, work.iv, work.plain.data(), out.data(), n);
    expect(equalTo(work.cipher), peer.name + ": 8-bit CFB encryption");
    peer.cfb8Decrypt(work.key, work.iv, work.cipher.data(), out.data(), n);
    expect(equalTo(work.plain), peer.name + ": 8-bit CFB decryption");
    // One call over all lines' bytes also confirms that the derived key, the initial vector and
    // the chaining across lines match what LineCodec does.
    peer.cfb8Decrypt(work.lineKey, work.lineIv, work.lineCipher.data(), out.data(),
                     work.lineCipher.size());
    expect(equalTo(work.linePlain), peer.name + ": 8-bit CFB decryption of the encoded lines");
    if (peer.sha1) {
      peer.sha1(work.hashInput.data(), work.hashInput.size(), theirs);
      expect(std::memcmp(ours, theirs, sizeof ours) == 0, peer.name + ": SHA-1");
    }
    if (peer.base64Encode) {
      std::string encoded(text.size(), '\0');
      const std::size_t count =
          peer.base64Encode(work.base64Input.data(), work.base64Input.size(), encoded.data());
      expect(count == text.size() && encoded == text, peer.name + ": Base64 encoding");
    }
    if (peer.base64Decode) {
      // 1,048,576 bytes leave one over after the last group of three, so the text ends in two pad
      // characters: 1,398,104 characters, and at most 1,048,578 bytes may be reported.
      const std::size_t count = peer.base64Decode(text.data(), text.size(), out.data());
      // A peer may count pad characters as data; the bytes before them must match.
      expect(count >= work.base64Input.size() && count <= text.size() / 4 * 3 &&
                 equalTo(work.base64Input),
             peer.name + ": Base64 decoding");
    }
  }
  return problems;
}

}  // namespace velorna::bench
