// SPDX-License-Identifier: MIT
// Proof that key material is gone: after Wipe, after Finish, after the destruction of a keyed
// TBlowfish and of a started TSha1, and after InitializeFromPassphrase, no 4-byte run of a key
// schedule, chain vector, digest state, pending block or digest is left in the object's memory or
// in any block the key derivation releases. Meaningful in the optimised build (RelWithDebInfo,
// -O2), where a plain memset before release may be dropped as a dead store.
//
// Objects to destroy are placed in a buffer of their own, which stays readable afterwards; blocks
// released to the heap are inspected by a replacement operator delete at the moment of release.
#include <gtest/gtest.h>
#include <nettle/sha1.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "crypto/blowfish.h"
#include "crypto/sha1.h"

namespace velorna {
namespace {

// Runs of secret bytes to look for; 4 bytes is one schedule word and one state word.
class Secrets {
 public:
  static constexpr std::size_t kRun = 4;

  // Every kRun-byte window of the bytes.
  void AddBytes(const void* memory, std::size_t count) {
    const auto* bytes = static_cast<const std::uint8_t*>(memory);
    for (std::size_t i = 0; i + kRun <= count; ++i) Add(bytes + i);
  }
  // 32-bit words as they sit in memory and in the other byte order, as a digest writes them.
  void AddWords(const std::uint32_t* words, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      Add(reinterpret_cast<const std::uint8_t*>(&words[i]));
      const std::uint32_t swapped = __builtin_bswap32(words[i]);
      Add(reinterpret_cast<const std::uint8_t*>(&swapped));
    }
  }

  // How many windows of the memory are one of the secrets.
  std::size_t CountIn(const void* memory, std::size_t count) const {
    const auto* bytes = static_cast<const std::uint8_t*>(memory);
    std::size_t found = 0;
    for (std::size_t i = 0; i + kRun <= count; ++i) {
      Run window;
      std::memcpy(window.data(), bytes + i, kRun);
      if (std::binary_search(runs_.begin(), runs_.end(), window)) ++found;
    }
    return found;
  }

  // Call once all secrets are in, before CountIn.
  void Seal() {
    std::sort(runs_.begin(), runs_.end());
    runs_.erase(std::unique(runs_.begin(), runs_.end()), runs_.end());
  }

 private:
  using Run = std::array<std::uint8_t, kRun>;
  // Runs of one repeated byte are what a wipe writes (0x00, 0xFF): never secrets.
  void Add(const std::uint8_t* bytes) {
    Run run;
    std::memcpy(run.data(), bytes, kRun);
    if (std::all_of(run.begin(), run.end(), [&](std::uint8_t b) { return b == run[0]; })) return;
    runs_.push_back(run);
  }
  std::vector<Run> runs_;
};

// Storage for one object, destroyed in place and read afterwards. Zeroed first, like every heap
// block below, so that bytes left over from earlier use (padding is never written) cannot be
// mistaken for key material.
template <class T>
struct Placement {
  alignas(T) std::uint8_t bytes[sizeof(T)] = {};
};

// ---------------------------------------------------------------------------------------------
// Blowfish

const std::uint8_t kKey[] = {0x3C, 0x91, 0x0E, 0x57, 0xA2, 0x6B, 0xD4, 0x18,
                             0xF0, 0x25, 0x7E, 0xC9, 0x43, 0xB6, 0x8A, 0x1D};

void KeyAndRun(TBlowfish& cipher) {
  cipher.Initialize(kKey, 8 * sizeof kKey);
  std::uint8_t text[13] = "chain vector";
  cipher.EncryptCFB8bit(text, text, sizeof text);
}

// The schedule and both vectors of a cipher keyed and run as KeyAndRun does.
Secrets BlowfishMaterial() {
  TBlowfish twin;
  KeyAndRun(twin);
  Secrets secrets;
  secrets.AddWords(&twin.SBoxes()[0][0], 4 * 256);
  secrets.AddWords(twin.PArray(), 18);
  std::uint8_t vector[8] = {};
  twin.ReadIV(vector);
  secrets.AddBytes(vector, sizeof vector);
  twin.Restart();
  twin.ReadIV(vector);
  secrets.AddBytes(vector, sizeof vector);
  secrets.Seal();
  return secrets;
}

TEST(WipeBlowfish, WipeLeavesNothingOfScheduleOrVectors) {
  const Secrets secrets = BlowfishMaterial();
  TBlowfish cipher;
  KeyAndRun(cipher);
  ASSERT_GT(secrets.CountIn(&cipher, sizeof cipher), 1000u) << "the probe must see the key first";
  cipher.Wipe();
  EXPECT_EQ(secrets.CountIn(&cipher, sizeof cipher), 0u);
}

TEST(WipeBlowfish, DestructionInPlaceLeavesNothing) {
  const Secrets secrets = BlowfishMaterial();
  Placement<TBlowfish> storage;
  auto* cipher = new (storage.bytes) TBlowfish();
  KeyAndRun(*cipher);
  ASSERT_GT(secrets.CountIn(storage.bytes, sizeof storage.bytes), 1000u);
  cipher->~TBlowfish();
  EXPECT_EQ(secrets.CountIn(storage.bytes, sizeof storage.bytes), 0u);
}

// A digest as bytes, and as the final state words it was read from.
void AddDigest(const std::uint8_t (&digest)[SHA1_DIGEST_SIZE], Secrets& secrets) {
  secrets.AddBytes(digest, sizeof digest);
  std::uint32_t state[5];
  std::memcpy(state, digest, sizeof state);
  secrets.AddWords(state, 5);
}

// ---------------------------------------------------------------------------------------------
// SHA-1: a message longer than one block, so that both a compressed state and a pending partial
// block are held. Nettle gives the state in between.

const std::string kMessage =
    "A message of more than sixty-four bytes, so that one block is compressed and the rest, "
    "this tail, waits.";

Secrets Sha1Material() {
  sha1_ctx reference;
  sha1_init(&reference);
  sha1_update(&reference, kMessage.size(), reinterpret_cast<const std::uint8_t*>(kMessage.data()));
  Secrets secrets;
  secrets.AddWords(reference.state, 5);
  secrets.AddBytes(kMessage.data() + 64, kMessage.size() - 64);
  std::uint8_t digest[SHA1_DIGEST_SIZE];
  sha1_digest(&reference, sizeof digest, digest);
  AddDigest(digest, secrets);
  secrets.Seal();
  return secrets;
}

void Start(TSha1& hash) {
  hash.Initialize();
  hash.AddText(kMessage);
}

TEST(WipeSha1, WipeAndFinishLeaveNothingOfStateOrBlock) {
  const Secrets secrets = Sha1Material();
  TSha1 hash;
  Start(hash);
  ASSERT_GT(secrets.CountIn(&hash, sizeof hash), 10u) << "the probe must see the state first";
  hash.Wipe();
  EXPECT_EQ(secrets.CountIn(&hash, sizeof hash), 0u) << "after Wipe";

  Start(hash);
  std::uint8_t digest[TSha1::kDigestBytes];
  hash.Finish(digest);
  EXPECT_EQ(secrets.CountIn(&hash, sizeof hash), 0u) << "after Finish";
  EXPECT_GT(secrets.CountIn(digest, sizeof digest), 0u) << "the digest itself is the caller's";
}

TEST(WipeSha1, DestructionInPlaceOfAStartedHashLeavesNothing) {
  const Secrets secrets = Sha1Material();
  Placement<TSha1> storage;
  auto* hash = new (storage.bytes) TSha1();
  Start(*hash);
  ASSERT_GT(secrets.CountIn(storage.bytes, sizeof storage.bytes), 10u);
  hash->~TSha1();
  EXPECT_EQ(secrets.CountIn(storage.bytes, sizeof storage.bytes), 0u);
}

// ---------------------------------------------------------------------------------------------
// Blocks released to the heap: a replacement operator delete (below) reports each one, as it is
// at release, to the probe that is armed, if any. The probe only counts, so that it allocates
// nothing inside operator delete.

struct ReleaseProbe {
  const Secrets* secrets = nullptr;
  std::size_t blocks = 0;
  std::size_t blocksHoldingSecrets = 0;
  std::size_t digestSizedBlocksOf0xFF = 0;  // 20 bytes, all 0xFF: a wiped digest buffer

  void Inspect(const void* memory, std::size_t size) {
    ++blocks;
    if (secrets->CountIn(memory, size) > 0) ++blocksHoldingSecrets;
    const auto* bytes = static_cast<const std::uint8_t*>(memory);
    if (size == TSha1::kDigestBytes &&
        std::all_of(bytes, bytes + size, [](std::uint8_t b) { return b == 0xFF; }))
      ++digestSizedBlocksOf0xFF;
  }
};

ReleaseProbe* armedProbe = nullptr;

void Released(void* memory, std::size_t size) {
  if (armedProbe == nullptr || memory == nullptr) return;
  ReleaseProbe* probe = armedProbe;
  armedProbe = nullptr;  // nothing it does may re-enter
  probe->Inspect(memory, size);
  armedProbe = probe;
}

class ArmedProbe {
 public:
  explicit ArmedProbe(ReleaseProbe& probe) { armedProbe = &probe; }
  ~ArmedProbe() { armedProbe = nullptr; }
};

Secrets PassphraseMaterial(const std::string& passphrase) {
  std::uint8_t digest[SHA1_DIGEST_SIZE];
  sha1_ctx reference;
  sha1_init(&reference);
  sha1_update(&reference, passphrase.size(),
              reinterpret_cast<const std::uint8_t*>(passphrase.data()));
  sha1_digest(&reference, sizeof digest, digest);
  Secrets secrets;
  AddDigest(digest, secrets);
  secrets.Seal();
  return secrets;
}

TEST(WipeKeyDerivation, ReleasesTheDigestBufferAndTheHashWithNoDigestByte) {
  const std::string passphrase = "short";  // held without a heap block of its own
  const Secrets secrets = PassphraseMaterial(passphrase);
  ReleaseProbe probe;
  probe.secrets = &secrets;
  TBlowfish cipher;
  {
    ArmedProbe armed(probe);
    cipher.InitializeFromPassphrase(passphrase, HashClassOf<TSha1>());
  }
  EXPECT_GE(probe.blocks, 2u) << "the hash object and the digest buffer are released";
  EXPECT_EQ(probe.digestSizedBlocksOf0xFF, 1u) << "the digest buffer, filled with 0xFF";
  EXPECT_EQ(probe.blocksHoldingSecrets, 0u);
  EXPECT_EQ(secrets.CountIn(&cipher, sizeof cipher), 0u) << "the key is the digest; only its "
                                                            "schedule may stay in the cipher";
}

// A hash that writes its digest and then fails: the buffer must be wiped on that way out too.
class FailingHash : public THash {
 public:
  explicit FailingHash(TComponent* owner) : THash(owner) {}
  static std::int32_t QueryId() { return 99; }
  static std::string QueryAlgorithm() { return "failing"; }
  static std::int32_t QueryHashSize() { return 160; }
  static bool RunSelfTest() { return false; }
  void Finish(std::uint8_t* digest) override {
    std::memcpy(digest, kWritten, sizeof kWritten);
    throw EHash("failed after writing the digest");
  }
  static constexpr std::uint8_t kWritten[20] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
};

TEST(WipeKeyDerivation, AFailingHashStillLeavesTheDigestBufferWiped) {
  Secrets secrets;
  secrets.AddBytes(FailingHash::kWritten, sizeof FailingHash::kWritten);
  secrets.Seal();
  ReleaseProbe probe;
  probe.secrets = &secrets;
  TBlowfish cipher;
  {
    ArmedProbe armed(probe);
    EXPECT_THROW(cipher.InitializeFromPassphrase("short", HashClassOf<FailingHash>()), ECipher);
  }
  EXPECT_EQ(probe.digestSizedBlocksOf0xFF, 1u);
  EXPECT_EQ(probe.blocksHoldingSecrets, 0u);
}

// A keyed cipher released with delete: the schedule is gone by the time the block is freed.
TEST(WipeBlowfish, DeleteReleasesNoScheduleWord) {
  const Secrets secrets = BlowfishMaterial();
  ReleaseProbe probe;
  probe.secrets = &secrets;
  auto* cipher = new TBlowfish();
  KeyAndRun(*cipher);
  {
    ArmedProbe armed(probe);
    delete cipher;
  }
  EXPECT_GE(probe.blocks, 1u);
  EXPECT_EQ(probe.blocksHoldingSecrets, 0u);
}

}  // namespace
}  // namespace velorna

// The replacement allocation functions of this test program, so that ReleaseProbe sees released
// blocks before they are freed. Each block carries its size in a header of one maximal alignment,
// so that unsized releases know it too.
namespace {
constexpr std::size_t kHeader = alignof(std::max_align_t);
}

void* operator new(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::calloc(1, kHeader + size));
  if (block == nullptr) throw std::bad_alloc();
  std::memcpy(block, &size, sizeof size);
  return block + kHeader;
}
void operator delete(void* memory) noexcept {
  if (memory == nullptr) return;
  auto* block = static_cast<unsigned char*>(memory) - kHeader;
  std::size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  velorna::Released(memory, size);
  std::free(block);
}
void operator delete(void* memory, std::size_t) noexcept {
  operator delete(memory);
}
