// SPDX-License-Identifier: MIT
// Our code side by side with the peer libraries on the same keys and data. Everything is checked
// for agreement first; the run ends with one "ratio NAME VALUE" line per figure: our throughput
// divided by the fastest peer's, from the medians of interleaved repetitions.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/line_codec.h"
#include "bench/peer.h"
#include "bench/ratio_reporter.h"
#include "bench/workload.h"
#include "crypto/base64.h"
#include "crypto/blowfish.h"
#include "crypto/sha1.h"

namespace velorna::bench {

namespace {

// Registers one timed body for each operation and implementation, runs them all through the
// reporter and prints the ratios. The registering functions only store closures, which run later
// inside RunSpecifiedBenchmarks; until then they hold references and raw pointers to the workload,
// the peer list and one output buffer, all kept alive by Run. Each name has the form
// "figure/implementation", and the part before the slash is what Run asks the reporter for at the
// end. Inputs are made and checked before anything is registered.
constexpr const char* kOurs = "velorna";
// Set on each benchmark, so it takes precedence over the library's own minimum-time flag.
constexpr double kMinSeconds = 0.15;

// The body is copied into the stored closure because it runs long after this call has returned;
// whatever it refers to must live as long.
template <class Body>
void Register(const std::string& name, std::size_t bytesPerIteration, benchmark::TimeUnit unit,
              Body body) {
  benchmark::RegisterBenchmark(
      name.c_str(),
      [body, bytesPerIteration](benchmark::State& state) {
        // Everything in the body is timed, including any object it builds.
        for (auto _ : state) body();
        // The library divides this total by the elapsed time: 100 iterations of 4 MiB in one
        // second give 400 MiB/s.
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytesPerIteration));
      })
      ->Unit(unit)
      ->MinTime(kMinSeconds);
}

// Both sides take key and initial vector anew in each iteration, so each one does the same work
// from the same starting state, and key setup counts in both times.
void RegisterCfb8(const Workload& w, const std::vector<Peer>& peers, Bytes& out) {
  const std::size_t n = w.plain.size();
  const auto length = static_cast<std::uint32_t>(n);
  // The closures keep this bare pointer, so the buffer must not be resized once they are
  // registered.
  auto* o = out.data();
  Register(std::string("cfb8-encrypt/") + kOurs, n, benchmark::kMillisecond, [&w, o, length] {
    TBlowfish cipher;
    // The key length is in bits: 20 bytes times 8 is 160.
    cipher.Initialize(w.key.data(), 160, w.iv);
    cipher.EncryptCFB8bit(w.plain.data(), o, length);
    // Nothing reads the output, so without this the compiler could drop the work.
    benchmark::DoNotOptimize(o);
  });
  Register(std::string("cfb8-decrypt/") + kOurs, n, benchmark::kMillisecond, [&w, o, length] {
    TBlowfish cipher;
    cipher.Initialize(w.key.data(), 160, w.iv);
    cipher.DecryptCFB8bit(w.cipher.data(), o, length);
    benchmark::DoNotOptimize(o);
  });
  for (const Peer& peer : peers) {
    // Capturing the loop's reference by reference binds to the vector's element, not to the loop
    // variable; it stays valid after the loop, as long as the vector is not changed.
    Register("cfb8-encrypt/" + peer.name, n, benchmark::kMillisecond, [&w, &peer, o, n] {
      peer.cfb8Encrypt(w.key, w.iv, w.plain.data(), o, n);
      benchmark::DoNotOptimize(o);
    });
    Register("cfb8-decrypt/" + peer.name, n, benchmark::kMillisecond, [&w, &peer, o, n] {
      peer.cfb8Decrypt(w.key, w.iv, w.cipher.data(), o, n);
      benchmark::DoNotOptimize(o);
    });
  }
}

void RegisterKeySchedule(const Workload& w, const std::vector<Peer>& peers) {
  // Ours is the whole Initialize: wiping the previous key, the schedule, and the initial vector.
  auto cipher = std::make_shared<TBlowfish>();
  // The shared pointer keeps the one cipher alive after this function returns and lets the closure
  // be copied. The byte count is the key's 20 bytes, on both sides, so the ratio is purely one of
  // time.
  Register(std::string("key-schedule/") + kOurs, w.key.size(), benchmark::kMicrosecond,
           [&w, cipher] {
             cipher->Initialize(w.key.data(), 160);
             // Makes the compiler treat the written key tables as read, since no result is taken
             // from them.
             benchmark::ClobberMemory();
           });
  for (const Peer& peer : peers) {
    Register("key-schedule/" + peer.name, w.key.size(), benchmark::kMicrosecond, [&w, &peer] {
      peer.keySchedule(w.key);
      benchmark::ClobberMemory();
    });
  }
}

void RegisterSha1(const Workload& w, const std::vector<Peer>& peers) {
  const std::size_t n = w.hashInput.size();
  Register(std::string("sha1/") + kOurs, n, benchmark::kMicrosecond, [&w, n] {
    TSha1 hash;
    std::uint8_t digest[TSha1::kDigestBytes];
    hash.Initialize();
    hash.AddData(w.hashInput.data(), static_cast<std::uint32_t>(n));
    hash.Finish(digest);
    benchmark::DoNotOptimize(digest);
  });
  for (const Peer& peer : peers) {
    // SHA-1 is optional for a peer; one without it gets no entry and does not count in this
    // figure.
    if (!peer.sha1) continue;
    Register("sha1/" + peer.name, n, benchmark::kMicrosecond, [&w, &peer, n] {
      std::uint8_t digest[20];
      peer.sha1(w.hashInput.data(), n, digest);
      benchmark::DoNotOptimize(digest);
    });
  }
}

void RegisterBase64(const Workload& w, const std::vector<Peer>& peers, Bytes& out) {
  const std::size_t n = w.base64Input.size(), chars = w.base64Text.size();
  // Encoded text and decoded bytes share the start of the same buffer; that works because each
  // benchmark overwrites it and none reads it back.
  auto* text = reinterpret_cast<char*>(out.data());
  auto* bytes = out.data();
  Register(std::string("base64-encode/") + kOurs, n, benchmark::kMicrosecond, [&w, n, text] {
    Base64EncodeBytes(w.base64Input.data(), text, static_cast<std::int32_t>(n));
    benchmark::DoNotOptimize(text);
  });
  // Decoding is also counted in decoded bytes, n, and not in the characters read, for ours and the
  // peers alike.
  Register(std::string("base64-decode/") + kOurs, n, benchmark::kMicrosecond, [&w, chars, bytes] {
    Base64DecodeBytes(w.base64Text.data(), bytes, static_cast<std::int32_t>(chars));
    benchmark::DoNotOptimize(bytes);
  });
  for (const Peer& peer : peers) {
    if (peer.base64Encode) {
      Register("base64-encode/" + peer.name, n, benchmark::kMicrosecond, [&w, &peer, n, text] {
        peer.base64Encode(w.base64Input.data(), n, text);
        benchmark::DoNotOptimize(text);
      });
    }
    if (peer.base64Decode) {
      Register("base64-decode/" + peer.name, n, benchmark::kMicrosecond, [&w, &peer, chars, bytes] {
        peer.base64Decode(w.base64Text.data(), chars, bytes);
        benchmark::DoNotOptimize(bytes);
      });
    }
  }
}

// The line commands' work without the window: one keyed codec over all lines of the text, each
// result into a buffer reused from line to line. The peers decrypt the same cipher bytes as one
// plain 8-bit CFB stream, with no Base64 and no lines.
void RegisterLineCodec(const Workload& w, const std::vector<Peer>& peers, Bytes& out) {
  // Line breaks are counted although the codec never sees them. Ours and the peers use the same
  // number, so the ratio is unaffected.
  const std::size_t n = Workload::kTextBytes;
  Register(std::string("linecodec-encode/") + kOurs, n, benchmark::kMillisecond, [&w] {
    LineCodec codec(w.passphrase, Direction::Encode);
    std::string result;
    for (const std::string& line : w.lines) {
      codec.Transform(line, result);
      benchmark::DoNotOptimize(result.data());
    }
  });
  Register(std::string("linecodec-decode/") + kOurs, n, benchmark::kMillisecond, [&w] {
    // The cipher state runs on from line to line, so each iteration needs a new codec and must
    // take the lines in order from the first.
    LineCodec codec(w.passphrase, Direction::Decode);
    std::string result;
    for (const std::string& line : w.encodedLines) {
      codec.Transform(line, result);
      benchmark::DoNotOptimize(result.data());
    }
  });
  auto* o = out.data();
  for (const Peer& peer : peers) {
    Register("linecodec-decode/" + peer.name + "-cfb8", n, benchmark::kMillisecond, [&w, &peer, o] {
      peer.cfb8Decrypt(w.lineKey, w.lineIv, w.lineCipher.data(), o, w.lineCipher.size());
      benchmark::DoNotOptimize(o);
    });
  }
}

// Returns 0 after a full run, 1 when implementations disagree and 2 for an unknown flag.
int Run(int argc, char** argv) {
  std::fprintf(stderr, "Preparing inputs and checking that all implementations agree...\n");
  const Workload work = MakeWorkload();
  const std::vector<Peer> peers = AllPeers();
  if (const std::string problems = CheckAgreement(work, peers); !problems.empty()) {
    std::fprintf(stderr, "velorna_bench: implementations disagree, nothing timed:\n%s",
                 problems.c_str());
    return 1;
  }
  std::fprintf(stderr, "All implementations agree.\n");

  // The sum of the three sizes is enough for whichever output is longest, so no benchmark needs to
  // allocate its own.
  Bytes out(work.lineCipher.size() + work.plain.size() + work.base64Text.size());
  RegisterCfb8(work, peers, out);
  RegisterKeySchedule(work, peers);
  RegisterSha1(work, peers);
  RegisterBase64(work, peers, out);
  RegisterLineCodec(work, peers, out);

  // Defaults first, so that flags on the command line override them.
  std::vector<std::string> defaults = {"--benchmark_repetitions=9",
                                       "--benchmark_enable_random_interleaving=true",
                                       "--benchmark_display_aggregates_only=true"};
  // The library takes the first entry as the program's name, so flags start at the second.
  std::vector<char*> args = {argv[0]};
  // These pointers lead into the strings of defaults, which must stay unchanged while args is in
  // use.
  for (auto& flag : defaults) args.push_back(flag.data());
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  int count = static_cast<int>(args.size());
  // Removes the flags it knows and lowers count, so that whatever is left for the next check is
  // unknown.
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  // These must match the names before the slash in the registrations. Encoding lines is absent
  // because no peer is registered for it.
  for (const char* figure : {"cfb8-encrypt", "cfb8-decrypt", "key-schedule", "sha1",
                             "base64-encode", "base64-decode", "linecodec-decode"}) {
    const double ratio = reporter.Ratio(figure);
    // Anything but a positive ratio prints as n/a, so each figure still gets its line. At 500 MB/s
    // against a fastest peer at 400, the value is 1.25.
    if (ratio > 0) {
      std::printf("ratio %s %.2f\n", figure, ratio);
    } else {
      std::printf("ratio %s n/a\n", figure);
    }
  }
  return 0;
}

}  // namespace

}  // namespace velorna::bench

int main(int argc, char** argv) {
  // Turns an exception from preparing, checking or running into one line and exit status 1.
  try {
    return velorna::bench::Run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "velorna_bench: %s\n", error.what());
    return 1;
  }
}
