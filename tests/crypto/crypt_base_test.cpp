// SPDX-License-Identifier: MIT
// The hash and cipher bases: class queries, the key-size check, key derivation from a passphrase,
// the lifecycle of key material, the base text operations and XorInto.
#include "crypto/crypt_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "crypto/base64.h"
#include "crypto/blowfish.h"
#include "crypto/sha1.h"
#include "tests/crypto/recording_cipher.h"

namespace velorna {
namespace {

using test::CipherLog;
using test::RecordingCipher;

// A cipher whose buffer operations flip bit 5 of every byte, to show where the base text
// operations route their bytes.
class CaseFlipCipher : public TCipher {
 public:
  void EncryptBuffer(const std::uint8_t* input, std::uint8_t* output,
                     std::uint32_t length) override {
    for (std::uint32_t i = 0; i < length; ++i) output[i] = input[i] ^ 0x20;
  }
  void DecryptBuffer(const std::uint8_t* input, std::uint8_t* output,
                     std::uint32_t length) override {
    decryptedInPlace = input == output;
    EncryptBuffer(input, output, length);
  }
  bool decryptedInPlace = false;
};

// What a recording hash saw. Static because a hash class is created by the framework through
// its descriptor, with nothing but an owner.
struct HashLog {
  int wipes = 0;
  int destroyed = 0;
  std::vector<std::string> fed;  // one entry per AddData call
};
HashLog hashLog;

class RecordingHash : public THash {
 public:
  explicit RecordingHash(TComponent* owner = nullptr) : THash(owner) {}
  ~RecordingHash() override {
    if (IsInitialized()) Wipe();
    ++hashLog.destroyed;
  }
  static std::int32_t QueryHashSize() { return 160; }
  std::int32_t HashSize() const override { return QueryHashSize(); }

  void Initialize() override {
    Wipe();
    IsInitialized_ = true;
  }
  void AddData(const std::uint8_t* buffer, std::uint32_t length) override {
    hashLog.fed.emplace_back(reinterpret_cast<const char*>(buffer), length);
  }
  void Finish(std::uint8_t* digest) override {
    std::fill_n(digest, 20, std::uint8_t{0x11});
    Wipe();
  }
  void Wipe() override {
    ++hashLog.wipes;
    IsInitialized_ = false;
  }
};

// A hash that breaks while digesting, as an allocation failure inside a real hash would.
class BreakingHash : public RecordingHash {
 public:
  using RecordingHash::RecordingHash;
  void AddData(const std::uint8_t*, std::uint32_t) override {
    throw std::runtime_error("hash broke");
  }
};

// Runs Initialize; true when it succeeds, false when it refuses with exactly ECipher
// "Invalid key size".
bool KeySizeAccepted(TCipher& cipher, std::uint32_t size) {
  static const std::array<std::uint8_t, 56> key{};
  try {
    cipher.Initialize(key.data(), size);
    return true;
  } catch (const ECipher& failure) {
    EXPECT_EQ(typeid(failure), typeid(ECipher));
    EXPECT_STREQ(failure.what(), "Invalid key size");
    return false;
  }
}

void ExpectDigestMemoryFailure(const std::function<void()>& action) {
  try {
    action();
    ADD_FAILURE() << "no exception";
  } catch (const ECipher& failure) {
    EXPECT_EQ(typeid(failure), typeid(ECipher));
    EXPECT_STREQ(failure.what(), "Unable to allocate sufficient memory for hash digest");
  }
}

// ---------------------------------------------------------------------------------------------
// Class queries and published properties

TEST(ClassQueriesTest, AnsweredWithoutAnObject) {
  EXPECT_EQ(THash::QueryId(), -1);
  EXPECT_EQ(THash::QueryAlgorithm(), "");
  EXPECT_EQ(THash::QueryHashSize(), -1);
  EXPECT_FALSE(THash::RunSelfTest());

  EXPECT_EQ(TCipher::QueryId(), -1);
  EXPECT_EQ(TCipher::QueryAlgorithm(), "");
  EXPECT_EQ(TCipher::QueryMaxKeySize(), -1);
  EXPECT_FALSE(TCipher::RunSelfTest());

  EXPECT_EQ(TBlockCipher::QueryId(), -1);
  EXPECT_EQ(TBlockCipher::QueryAlgorithm(), "");
  EXPECT_EQ(TBlockCipher::QueryMaxKeySize(), -1);
  EXPECT_EQ(TBlockCipher::QueryBlockSize(), -1);
  EXPECT_FALSE(TBlockCipher::RunSelfTest());

  EXPECT_EQ(TSha1::QueryId(), 2);
  EXPECT_EQ(TSha1::QueryAlgorithm(), "SHA1");
  EXPECT_EQ(TSha1::QueryHashSize(), 160);

  EXPECT_EQ(TBlowfish::QueryId(), 5);
  EXPECT_EQ(TBlowfish::QueryAlgorithm(), "Blowfish");
  EXPECT_EQ(TBlowfish::QueryMaxKeySize(), 448);
  EXPECT_EQ(TBlowfish::QueryBlockSize(), 64);

  const THashClass& sha1Class = HashClassOf<TSha1>();
  EXPECT_EQ(sha1Class.QueryId(), 2);
  EXPECT_EQ(sha1Class.QueryAlgorithm(), "SHA1");
  EXPECT_EQ(sha1Class.QueryHashSize(), 160);
  EXPECT_TRUE(sha1Class.RunSelfTest());
}

// The properties read the object's own class through a base reference; writes are discarded.
TEST(PublishedPropertiesTest, ReadTheClassQueriesAndDiscardWrites) {
  TSha1 sha1;
  THash& hash = sha1;
  hash.SetId(7);
  hash.SetAlgorithm("MD5");
  hash.SetHashSize(128);
  EXPECT_EQ(hash.Id(), 2);
  EXPECT_EQ(hash.Algorithm(), "SHA1");
  EXPECT_EQ(hash.HashSize(), 160);

  TBlowfish blowfish;
  TBlockCipher& cipher = blowfish;
  cipher.SetId(7);
  cipher.SetAlgorithm("AES");
  cipher.SetMaxKeySize(256);
  cipher.SetBlockSize(128);
  EXPECT_EQ(cipher.Id(), 5);
  EXPECT_EQ(cipher.Algorithm(), "Blowfish");
  EXPECT_EQ(cipher.MaxKeySize(), 448);
  EXPECT_EQ(cipher.BlockSize(), 64);

  TCipher plain;
  plain.SetId(7);
  plain.SetMaxKeySize(448);
  EXPECT_EQ(plain.Id(), -1);
  EXPECT_EQ(plain.Algorithm(), "");
  EXPECT_EQ(plain.MaxKeySize(), -1);
}

// ---------------------------------------------------------------------------------------------
// THash base

TEST(THashBaseTest, BaseOperationsDoNothingAndLeaveTheFlagAlone) {
  THash hash;
  EXPECT_FALSE(hash.IsInitialized());
  hash.Initialize();
  EXPECT_FALSE(hash.IsInitialized());
  hash.AddText("ignored");
  std::array<std::uint8_t, 20> digest;
  digest.fill(0x5C);
  hash.Finish(digest.data());
  EXPECT_TRUE(std::all_of(digest.begin(), digest.end(), [](std::uint8_t b) { return b == 0x5C; }));

  // Only a concrete Wipe clears the flag; the base one leaves it as it is.
  struct StartedHash : THash {
    void Initialize() override { IsInitialized_ = true; }
  } started;
  started.Initialize();
  started.Wipe();
  EXPECT_TRUE(started.IsInitialized());
}

TEST(THashBaseTest, AddTextFeedsEveryByteOfTheTextThroughAddData) {
  hashLog = {};
  RecordingHash hash;
  hash.AddText("");
  hash.AddText(std::string("a\0b", 3));
  EXPECT_EQ(hashLog.fed, (std::vector<std::string>{"", std::string("a\0b", 3)}));
}

TEST(THashBaseTest, DestructionWipesAStartedHashButNotAFinishedOne) {
  std::array<std::uint8_t, 20> digest{};

  hashLog = {};
  {
    RecordingHash started;
    started.Initialize();
    hashLog.wipes = 0;
  }
  EXPECT_EQ(hashLog.wipes, 1);

  hashLog = {};
  {
    RecordingHash finished;
    finished.Initialize();
    finished.Finish(digest.data());
    hashLog.wipes = 0;
  }
  EXPECT_EQ(hashLog.wipes, 0);
}

// ---------------------------------------------------------------------------------------------
// TCipher: key-size check

TEST(TCipherKeySizeTest, SizeIsReadUnsignedInStepsOfFourUpToTheClassLimit) {
  struct Case {
    std::uint32_t size;
    bool acceptedUnder448;
    bool acceptedWithoutLimit;  // a class answering -1
  };
  const Case cases[] = {
      {0, false, false}, {4, true, true},    {10, false, false},        {12, true, true},
      {448, true, true}, {452, false, true}, {0xFFFFFFFC, false, true},  // -4 when read signed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));

    TCipher plain;
    EXPECT_EQ(KeySizeAccepted(plain, c.size), c.acceptedWithoutLimit);
    EXPECT_EQ(plain.IsInitialized(), c.acceptedWithoutLimit);

    CipherLog log;
    RecordingCipher limited(448, log);
    EXPECT_EQ(KeySizeAccepted(limited, c.size), c.acceptedUnder448);
    EXPECT_EQ(limited.IsInitialized(), c.acceptedUnder448);
    EXPECT_EQ(log.wipes, 0) << "a new object has no key to wipe";

    // On an object that holds a key, the old key goes first, whether the new size passes or not.
    ASSERT_TRUE(KeySizeAccepted(limited, 128));
    log.wipes = 0;
    EXPECT_EQ(KeySizeAccepted(limited, c.size), c.acceptedUnder448);
    EXPECT_EQ(limited.IsInitialized(), c.acceptedUnder448);
    EXPECT_EQ(log.wipes, 1);
  }
}

// ---------------------------------------------------------------------------------------------
// TCipher: key from a passphrase

TEST(TCipherPassphraseTest, AbstractHashFailsWithTheGuardMessageAndLeavesNoKey) {
  CipherLog log;
  RecordingCipher cipher(448, log);
  cipher.InitializeFromPassphrase("first key", HashClassOf<TSha1>());
  ASSERT_TRUE(cipher.IsInitialized());
  log.wipes = 0;

  ExpectDigestMemoryFailure(
      [&] { cipher.InitializeFromPassphrase("second key", HashClassOf<THash>()); });
  EXPECT_FALSE(cipher.IsInitialized());
  EXPECT_GE(log.wipes, 1) << "the first key must be wiped";
  EXPECT_EQ(cipher.ComponentCount(), 0u);

  TCipher plain;
  ExpectDigestMemoryFailure([&] { plain.InitializeFromPassphrase("", HashClassOf<THash>()); });
  EXPECT_FALSE(plain.IsInitialized());
}

// A class answering -1 is below any digest size (signed comparison), so it asks for a key of
// -1 bits, which the size check refuses.
TEST(TCipherPassphraseTest, CipherWithoutLimitCannotTakeAPassphraseKey) {
  TCipher plain;
  ExpectDigestMemoryFailure([&] { plain.InitializeFromPassphrase("x", HashClassOf<TSha1>()); });
  EXPECT_FALSE(plain.IsInitialized());
}

TEST(TCipherPassphraseTest, FailureInsideTheHashIsReportedUnderTheGuardMessage) {
  hashLog = {};
  CipherLog log;
  auto* cipher = new RecordingCipher(448, log);
  ExpectDigestMemoryFailure(
      [&] { cipher->InitializeFromPassphrase("x", HashClassOf<BreakingHash>()); });
  EXPECT_FALSE(cipher->IsInitialized());

  // The interrupted hash is still under way: it must be wiped and destroyed, once, by the time
  // its owner is gone.
  delete cipher;
  EXPECT_EQ(hashLog.destroyed, 1);
  EXPECT_EQ(hashLog.wipes, 2) << "one wipe from its Initialize, one at its destruction";
}

// ---------------------------------------------------------------------------------------------
// TCipher: lifecycle

TEST(TCipherLifecycleTest, DestructionWipesOnlyAnInitialisedCipher) {
  const std::array<std::uint8_t, 16> key{};
  struct Case {
    const char* history;
    std::function<void(TCipher&)> run;
    int wipesAtDestruction;
  };
  const Case cases[] = {
      {"new", [](TCipher&) {}, 0},
      {"keyed", [&](TCipher& c) { c.Initialize(key.data(), 128); }, 1},
      {"keyed then wiped",
       [&](TCipher& c) {
         c.Initialize(key.data(), 128);
         c.Wipe();
       },
       0},
      {"refused key", [&](TCipher& c) { EXPECT_THROW(c.Initialize(key.data(), 10), ECipher); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.history);
    CipherLog log;
    auto* cipher = new RecordingCipher(448, log);
    c.run(*cipher);
    log.wipes = 0;
    delete cipher;
    EXPECT_EQ(log.wipes, c.wipesAtDestruction);
  }
}

TEST(TCipherLifecycleTest, OwnerDestroysAndWipesTheKeyedCipherItOwns) {
  const std::array<std::uint8_t, 16> key{};
  CipherLog log;
  auto* window = new TComponent;
  auto* cipher = new RecordingCipher(448, log, window);
  cipher->Initialize(key.data(), 128);
  log.wipes = 0;

  delete window;
  EXPECT_EQ(log.destroyed, 1);
  EXPECT_EQ(log.wipes, 1);
}

// The base Wipe is what ends a keyed state for every class that calls it.
TEST(TCipherLifecycleTest, TheBaseWipeEndsAKeyedStateAndLeavesANewOneAsItWas) {
  const std::array<std::uint8_t, 16> key{};
  TCipher cipher;
  cipher.Wipe();
  EXPECT_FALSE(cipher.IsInitialized());
  cipher.Initialize(key.data(), 128);
  ASSERT_TRUE(cipher.IsInitialized());
  cipher.Wipe();
  EXPECT_FALSE(cipher.IsInitialized());
}

// ---------------------------------------------------------------------------------------------
// TCipher: base text operations

TEST(TCipherTextTest, WithoutItsOwnBufferOperationsTextStillGetsFourCharactersPerThreeBytes) {
  TCipher cipher;
  for (std::size_t length : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 3072u, 3073u}) {
    SCOPED_TRACE("length " + std::to_string(length));
    const std::string text = cipher.EncryptText(std::string(length, 'p'));
    EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
    EXPECT_EQ(Base64DecodeText(text).size(), length);
  }
  // Decoding is all the base does to a text when DecryptBuffer does nothing.
  EXPECT_EQ(cipher.DecryptText("QUJD"), "ABC");
  EXPECT_EQ(cipher.DecryptText(""), "");
}

TEST(TCipherTextTest, TextOperationsGoThroughTheBufferOperations) {
  CaseFlipCipher cipher;
  EXPECT_EQ(cipher.EncryptText("Abc"), Base64EncodeText("aBC"));
  EXPECT_EQ(cipher.DecryptText(Base64EncodeText("aBC")), "Abc");
  EXPECT_TRUE(cipher.decryptedInPlace);
}

// ---------------------------------------------------------------------------------------------
// XorInto

TEST(XorIntoTest, TouchesExactlyCountBytesFirstToLast) {
  // Exactly three source bytes on the heap: reading a fourth is caught by AddressSanitizer.
  const std::vector<std::uint8_t> source{0x0F, 0xF0, 0xFF};
  std::array<std::uint8_t, 5> destination{0x11, 0x22, 0x33, 0x44, 0x55};

  XorInto(destination.data(), source.data(), 0);
  EXPECT_EQ(destination, (std::array<std::uint8_t, 5>{0x11, 0x22, 0x33, 0x44, 0x55}));

  XorInto(destination.data(), source.data(), 3);
  EXPECT_EQ(destination, (std::array<std::uint8_t, 5>{0x1E, 0xD2, 0xCC, 0x44, 0x55}));

  // Overlapping, destination one byte ahead: each step sees the byte the previous one wrote.
  std::array<std::uint8_t, 5> chain{0x01, 0x02, 0x04, 0x08, 0x10};
  XorInto(chain.data() + 1, chain.data(), 3);
  EXPECT_EQ(chain, (std::array<std::uint8_t, 5>{0x01, 0x03, 0x07, 0x0F, 0x10}));
}

}  // namespace
}  // namespace velorna
