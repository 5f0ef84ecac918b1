// SPDX-License-Identifier: MIT
// Proof that key material is gone: after Wipe, after Finish, after the destruction of a keyed
// TBlowfish and of a started TSha1, and after InitializeFromPassphrase, no 4-byte run of a key
// schedule, chain vector, digest state, pending block or digest is left in the object's memory or
// in any block the key derivation releases. Meaningful in the optimised build (RelWithDebInfo,
// -O2), where a plain memset before release may be dropped as a dead store.
//
// The same for the containers for secrets (SecretString, SecretBytes). Objects to destroy are
// placed in a buffer of their own, which stays readable afterwards; blocks released to the heap are
// seen by the release probe of tests/support at the moment of release.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "crypto/blowfish.h"
#include "crypto/secret_memory.h"
#include "crypto/sha1.h"
#include "tests/support/release_probe.h"
#include "tests/support/secret_runs.h"
#include "tests/support/vector_file.h"

namespace velorna {
namespace {

using test::SecretRuns;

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
SecretRuns BlowfishMaterial() {
  TBlowfish twin;
  KeyAndRun(twin);
  SecretRuns secrets;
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

// A digest as bytes, and as the final state words it was read from.
void AddDigest(const std::string& digestHex, SecretRuns& secrets) {
  const std::vector<std::uint8_t> digest = test::FromHex(digestHex);
  secrets.AddBytes(digest.data(), digest.size());
  std::uint32_t state[5];
  std::memcpy(state, digest.data(), sizeof state);
  secrets.AddWords(state, 5);
}

// ---------------------------------------------------------------------------------------------
// SHA-1: a message longer than one block, so that both a compressed state and a pending partial
// block are held. The state in between and the digest are as Nettle computes them.

const std::string kMessage =
    "A message of more than sixty-four bytes, so that one block is compressed and the rest, "
    "this tail, waits.";

const std::uint32_t kStateAfterFirstBlock[5] = {0xD6BCFF65, 0x525ACA06, 0x81BFB069, 0x4BAAE55B,
                                                0xA29CEE85};
const char* const kMessageDigestHex = "2aa1a3134642f6ed12dc847d89423f43acd32414";

SecretRuns Sha1Material() {
  SecretRuns secrets;
  secrets.AddWords(kStateAfterFirstBlock, 5);
  secrets.AddBytes(kMessage.data() + 64, kMessage.size() - 64);
  AddDigest(kMessageDigestHex, secrets);
  secrets.Seal();
  return secrets;
}

void Start(TSha1& hash) {
  hash.Initialize();
  hash.AddText(kMessage);
}

// ---------------------------------------------------------------------------------------------
// The one table of endings: each must leave nothing of the material in the object's own bytes.
// The object lives in storage of the test's own, so that what a destructor leaves can be read.

struct alignas(TBlowfish) alignas(TSha1) ObjectStorage {
  std::uint8_t bytes[std::max(sizeof(TBlowfish), sizeof(TSha1))] = {};
};

template <class T>
T& As(void* storage) {
  return *std::launder(static_cast<T*>(storage));
}

struct EndingCase {
  const char* name;
  SecretRuns (*material)();
  std::size_t seenFirst;           // runs the scan must find in the live object first
  void (*make)(void* storage);     // constructs the object there, keyed or started
  void (*end)(void* storage);      // the ending under test
  void (*destroy)(void* storage);  // what remains to be done afterwards
};

void MakeBlowfish(void* storage) {
  KeyAndRun(*new (storage) TBlowfish());
}
void DestroyBlowfish(void* storage) {
  As<TBlowfish>(storage).~TBlowfish();
}
void MakeSha1(void* storage) {
  Start(*new (storage) TSha1());
}
void DestroySha1(void* storage) {
  As<TSha1>(storage).~TSha1();
}
void Nothing(void*) {}

const EndingCase kEndings[] = {
    {"TBlowfish Wipe", BlowfishMaterial, 1000, MakeBlowfish,
     [](void* storage) { As<TBlowfish>(storage).Wipe(); }, DestroyBlowfish},
    {"TBlowfish destroyed", BlowfishMaterial, 1000, MakeBlowfish, DestroyBlowfish, Nothing},
    {"TSha1 Wipe", Sha1Material, 10, MakeSha1, [](void* storage) { As<TSha1>(storage).Wipe(); },
     DestroySha1},
    {"TSha1 Finish", Sha1Material, 10, MakeSha1,
     [](void* storage) {
       std::uint8_t digest[TSha1::kDigestBytes];
       As<TSha1>(storage).Finish(digest);
     },
     DestroySha1},
    {"TSha1 Initialize again", Sha1Material, 10, MakeSha1,
     [](void* storage) { As<TSha1>(storage).Initialize(); }, DestroySha1},
    {"TSha1 destroyed while started", Sha1Material, 10, MakeSha1, DestroySha1, Nothing},
};

TEST(WipeObjects, EveryEndingLeavesNothingOfTheKeyOrState) {
  for (const EndingCase& c : kEndings) {
    SCOPED_TRACE(c.name);
    const SecretRuns secrets = c.material();
    ObjectStorage storage;
    c.make(storage.bytes);
    ASSERT_GT(secrets.CountIn(storage.bytes, sizeof storage.bytes), c.seenFirst)
        << "the scan must see the material first";
    c.end(storage.bytes);
    EXPECT_EQ(secrets.CountIn(storage.bytes, sizeof storage.bytes), 0u);
    c.destroy(storage.bytes);
  }
}

// ---------------------------------------------------------------------------------------------
// Blocks released to the heap, seen by the release probe as they are at release. The probe only
// counts, so that it allocates nothing inside operator delete.

struct SecretCounter : test::ReleaseProbe {
  explicit SecretCounter(const SecretRuns& runs) : secrets(&runs) {}
  const SecretRuns* secrets;
  std::size_t blocks = 0;
  std::size_t blocksHoldingSecrets = 0;
  std::size_t digestSizedBlocksOf0xFF = 0;  // 20 bytes, all 0xFF: a wiped digest buffer

  void Inspect(const void* memory, std::size_t size) override {
    ++blocks;
    if (secrets->CountIn(memory, size) > 0) ++blocksHoldingSecrets;
    const auto* bytes = static_cast<const std::uint8_t*>(memory);
    if (size == TSha1::kDigestBytes &&
        std::all_of(bytes, bytes + size, [](std::uint8_t b) { return b == 0xFF; }))
      ++digestSizedBlocksOf0xFF;
  }
};

// The key a passphrase gives: its digest.
SecretRuns DigestMaterial(const std::string& digestHex) {
  SecretRuns secrets;
  AddDigest(digestHex, secrets);
  secrets.Seal();
  return secrets;
}

TEST(WipeKeyDerivation, ReleasesTheDigestBufferAndTheHashWithNoDigestByte) {
  const std::string passphrase = "short";  // held without a heap block of its own
  const SecretRuns secrets = DigestMaterial("a0f4ea7d91495df92bbac2e2149dfb850fe81396");  // of it
  SecretCounter probe(secrets);
  TBlowfish cipher;
  {
    test::ArmedReleaseProbe armed(probe);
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
  SecretRuns secrets;
  secrets.AddBytes(FailingHash::kWritten, sizeof FailingHash::kWritten);
  secrets.Seal();
  SecretCounter probe(secrets);
  TBlowfish cipher;
  {
    test::ArmedReleaseProbe armed(probe);
    EXPECT_THROW(cipher.InitializeFromPassphrase("short", HashClassOf<FailingHash>()), ECipher);
  }
  EXPECT_EQ(probe.digestSizedBlocksOf0xFF, 1u);
  EXPECT_EQ(probe.blocksHoldingSecrets, 0u);
}

// A keyed cipher released with delete: the schedule is gone by the time the block is freed.
TEST(WipeBlowfish, DeleteReleasesNoScheduleWord) {
  const SecretRuns secrets = BlowfishMaterial();
  SecretCounter probe(secrets);
  auto* cipher = new TBlowfish();
  KeyAndRun(*cipher);
  {
    test::ArmedReleaseProbe armed(probe);
    delete cipher;
  }
  EXPECT_GE(probe.blocks, 1u);
  EXPECT_EQ(probe.blocksHoldingSecrets, 0u);
}

// ---------------------------------------------------------------------------------------------
// The containers for secrets: no block they release, and nothing left in a short string's
// in-object buffer, holds what they held. A plain vector and string are the probe's controls.

const std::string kPassphrase = "correct horse battery staple, a passphrase of some length";

// The passphrase's bytes as a container of `Unit`s holds them (UTF-16 for a window's text).
template <class Unit = char>
SecretRuns PassphraseRuns(const std::string& passphrase) {
  const std::basic_string<Unit> units(passphrase.begin(), passphrase.end());
  SecretRuns runs;
  runs.AddBytes(units.data(), units.size() * sizeof(Unit));
  runs.Seal();
  return runs;
}

// Grown a byte at a time (each larger block replaces a smaller one), moved, copied, destroyed.
template <class Container>
std::size_t ReleasedBlocksHoldingThePassphrase() {
  const SecretRuns runs = PassphraseRuns<typename Container::value_type>(kPassphrase);
  SecretCounter probe(runs);
  {
    test::ArmedReleaseProbe armed(probe);
    Container grown;
    for (const char c : kPassphrase)
      grown.push_back(static_cast<typename Container::value_type>(c));
    const Container moved = std::move(grown);
    const Container copy = moved;
  }
  return probe.blocksHoldingSecrets;
}

TEST(SecretContainers, ReleaseNoBlockHoldingTheSecret) {
  EXPECT_GT(ReleasedBlocksHoldingThePassphrase<std::vector<std::uint8_t>>(), 0u) << "control";
  EXPECT_GT(ReleasedBlocksHoldingThePassphrase<std::string>(), 0u) << "control";
  EXPECT_EQ(ReleasedBlocksHoldingThePassphrase<SecretBytes>(), 0u);
  EXPECT_EQ(ReleasedBlocksHoldingThePassphrase<SecretString>(), 0u);
  EXPECT_GT(ReleasedBlocksHoldingThePassphrase<std::u16string>(), 0u) << "control";
  EXPECT_EQ(ReleasedBlocksHoldingThePassphrase<SecretU16String>(), 0u);
}

// A string this short lives inside the object, where no allocator sees it.
TEST(SecretContainers, AShortStringLeavesNothingInTheObjectMovedFromOrNot) {
  const std::string shortPassphrase = "sesamo-apriti";
  const SecretRuns runs = PassphraseRuns(shortPassphrase);

  Placement<std::string> plain;
  auto* control = new (plain.bytes) std::string(shortPassphrase);
  control->~basic_string();
  ASSERT_GT(runs.CountIn(plain.bytes, sizeof plain.bytes), 0u) << "a plain string leaves it";

  Placement<SecretString> source, target;
  auto* original = new (source.bytes) SecretString(shortPassphrase.data());
  ASSERT_GT(runs.CountIn(source.bytes, sizeof source.bytes), 0u) << "kept in the object";
  auto* moved = new (target.bytes) SecretString(std::move(*original));
  EXPECT_EQ(std::string_view(*moved), shortPassphrase);
  original->~SecretString();
  moved->~SecretString();
  EXPECT_EQ(runs.CountIn(source.bytes, sizeof source.bytes), 0u) << "moved from";
  EXPECT_EQ(runs.CountIn(target.bytes, sizeof target.bytes), 0u) << "moved to";
}

}  // namespace
}  // namespace velorna
