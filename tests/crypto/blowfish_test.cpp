// SPDX-License-Identifier: MIT
// Blowfish: the published vectors, and what the key schedule and Wipe leave in the tables.
#include "crypto/blowfish.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "tests/support/vector_file.h"

namespace velorna {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::FromHex;
using test::ToHex;
using test::VectorRow;

// Initialize counts the key in bits, hence the factor 8: a 56-byte key is passed as 448.
void Key(TBlowfish& cipher, const Bytes& key) {
  cipher.Initialize(key.data(), static_cast<std::uint32_t>(8 * key.size()));
}

// Takes one generator draw per byte and keeps its low 8 bits, so a fixed seed and the same order
// of calls give the same bytes.
Bytes RandomBytes(std::mt19937& random, std::size_t count) {
  Bytes bytes(count);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

bool AllBytesAre(const void* memory, std::size_t count, std::uint8_t value) {
  const auto* bytes = static_cast<const std::uint8_t*>(memory);
  return std::all_of(bytes, bytes + count, [value](std::uint8_t b) { return b == value; });
}

// Compares the raw memory of both tables. `sizeof` spans a whole table only while SBoxes() and
// PArray() return references to arrays; with pointers, just the first few bytes would be compared.
bool SameTables(const TBlowfish& a, const TBlowfish& b) {
  return std::memcmp(a.SBoxes(), b.SBoxes(), sizeof a.SBoxes()) == 0 &&
         std::memcmp(a.PArray(), b.PArray(), sizeof a.PArray()) == 0;
}

bool TablesWiped(const TBlowfish& cipher) {
  return AllBytesAre(cipher.SBoxes(), sizeof cipher.SBoxes(), 0xFF) &&
         AllBytesAre(cipher.PArray(), sizeof cipher.PArray(), 0xFF);
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so every other
// character of `where` becomes an underscore: "a.txt:3" would turn into "a_txt_3".
std::string CaseName(const testing::TestParamInfo<VectorRow>& info) {
  std::string name = info.param.where;
  // The cast matters because std::isalnum is undefined for negative values other than EOF, which a
  // plain char above 0x7F can be.
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
      '_');
  return name;
}

// ---------------------------------------------------------------------------------------------
// Published known-answer vectors, bytes as the vectors write them.

// Encrypts, decrypts back, and does both again in place.
void CheckBlock(TBlowfish& cipher, const Bytes& plain, const Bytes& expected) {
  // Both arguments must hold at least 8 bytes; the sizes are not checked here.
  std::uint8_t block[8];
  cipher.EncryptBlock(plain.data(), block);
  EXPECT_EQ(ToHex(block, 8), ToHex(expected.data(), 8));
  // Decrypts the expected ciphertext, not the block just computed, so a wrong encryption does not
  // also show up as a decryption failure.
  cipher.DecryptBlock(expected.data(), block);
  EXPECT_EQ(ToHex(block, 8), ToHex(plain.data(), 8));

  std::memcpy(block, plain.data(), 8);
  cipher.EncryptBlock(block, block);
  EXPECT_EQ(ToHex(block, 8), ToHex(expected.data(), 8)) << "in place";
  // Here the input is the ciphertext just made in `block`, so the in-place pair forms a round
  // trip.
  cipher.DecryptBlock(block, block);
  EXPECT_EQ(ToHex(block, 8), ToHex(plain.data(), 8)) << "in place";
}

class BlowfishEcbVectors : public testing::TestWithParam<VectorRow> {};

TEST_P(BlowfishEcbVectors, EncryptsAndDecrypts) {
  const auto& fields = GetParam().fields;
  // Has to be an ASSERT: a shorter row would make the indexing below read past the end. The fields
  // are key, plaintext and ciphertext, in that order.
  ASSERT_EQ(fields.size(), 3u);
  TBlowfish cipher;
  Key(cipher, FromHex(fields[0]));
  CheckBlock(cipher, FromHex(fields[1]), FromHex(fields[2]));
}

// Each row of the file becomes a test of its own, and CaseName ties a failure to its row.
INSTANTIATE_TEST_SUITE_P(Published, BlowfishEcbVectors,
                         testing::ValuesIn(test::ReadVectorFile("blowfish-ecb.txt")), CaseName);

class BlowfishKeyLengthVectors : public testing::TestWithParam<VectorRow> {};

// These rows hold only a key and a ciphertext; the plaintext is the same constant block for all of
// them.
TEST_P(BlowfishKeyLengthVectors, EncryptsAndDecrypts) {
  const auto& fields = GetParam().fields;
  ASSERT_EQ(fields.size(), 2u);
  TBlowfish cipher;
  Key(cipher, FromHex(fields[0]));
  CheckBlock(cipher, FromHex("FEDCBA9876543210"), FromHex(fields[1]));
}

INSTANTIATE_TEST_SUITE_P(Published, BlowfishKeyLengthVectors,
                         testing::ValuesIn(test::ReadVectorFile("blowfish-keylength.txt")),
                         CaseName);

// ---------------------------------------------------------------------------------------------
// The key schedule: what the tables hold depends on the whole bytes of the last key only.

TEST(BlowfishSchedule, KeyWrittenTwiceIsTheSameKey) {
  std::mt19937 random(7);
  // Stops at 28 because the doubled key then has 56 bytes, or 448 bits, the largest size the
  // cipher takes. Blowfish repeats the key bytes cyclically over the P-array, so a key and its
  // doubling feed it the same stream.
  for (std::size_t keyBytes = 1; keyBytes <= 28; ++keyBytes) {
    const Bytes key = RandomBytes(random, keyBytes);
    Bytes twice = key;
    twice.insert(twice.end(), key.begin(), key.end());
    TBlowfish once, doubled;
    Key(once, key);
    Key(doubled, twice);
    EXPECT_TRUE(SameTables(once, doubled)) << keyBytes << " key bytes";
  }
}

TEST(BlowfishSchedule, BitsBeyondAWholeByteAreIgnored) {
  const Bytes key = FromHex("a1b2c3");
  struct SizePair {
    std::uint32_t bits, sameAsBits;
  };
  // Both odd sizes are multiples of 4 and so pass the size check. 12 bits hold one whole byte (a1)
  // and must act like 8; 20 bits hold two (a1 b2) and must act like 16.
  for (const SizePair sizes : {SizePair{12, 8}, SizePair{20, 16}}) {
    TBlowfish odd, whole;
    odd.Initialize(key.data(), sizes.bits);
    whole.Initialize(key.data(), sizes.sameAsBits);
    EXPECT_TRUE(SameTables(odd, whole)) << sizes.bits << " bits";
  }
}

TEST(BlowfishSchedule, AnotherKeyInBetweenLeavesNoTrace) {
  const Bytes keyA = FromHex("00112233445566778899aabbccddeeff0123"),
              keyB = FromHex("fedcba9876543210");
  TBlowfish once, again;
  Key(once, keyA);
  Key(again, keyA);
  Key(again, keyB);
  // Proves that keyB really changed the tables; otherwise the final comparison could pass without
  // any rekeying.
  EXPECT_FALSE(SameTables(once, again));
  Key(again, keyA);
  EXPECT_TRUE(SameTables(once, again));
}

// Four bits pass the size check but hold no key byte to cycle: refused like the other bad sizes,
// and the key loaded before is gone.
TEST(BlowfishSchedule, FourBitKeyIsRefused) {
  const Bytes key = FromHex("f0e1d2c3");
  TBlowfish cipher;
  Key(cipher, key);
  // A hand-written try block lets the message be checked too. ADD_FAILURE does not leave the test,
  // so the state checks below run even if the key is accepted.
  try {
    cipher.Initialize(key.data(), 4);
    ADD_FAILURE() << "a 4-bit key was accepted";
  } catch (const ECipher& error) {
    EXPECT_STREQ(error.what(), kMsgInvalidKeySize);
  }
  EXPECT_FALSE(cipher.IsInitialized());
  EXPECT_TRUE(TablesWiped(cipher));
}

// ---------------------------------------------------------------------------------------------
// Wiping and destruction.

TEST(BlowfishWipe, NewAndWipedObjectsHoldOnly0xFFTables) {
  TBlowfish cipher;
  EXPECT_FALSE(cipher.IsInitialized());
  EXPECT_TRUE(TablesWiped(cipher)) << "new object";

  Key(cipher, FromHex("0123456789abcdef"));
  // Shows that the key filled the tables, so the check after Wipe cannot pass on tables that were
  // never touched.
  EXPECT_FALSE(TablesWiped(cipher));
  cipher.Wipe();
  EXPECT_FALSE(cipher.IsInitialized());
  EXPECT_TRUE(TablesWiped(cipher)) << "wiped object";
}

TEST(BlowfishIdentity, AnswersItsClassQueriesAndPassesItsSelfTest) {
  const TBlowfish cipher;
  EXPECT_EQ(cipher.Id(), 5);
  EXPECT_EQ(cipher.Algorithm(), "Blowfish");
  // Both sizes are in bits: 448 is a 56-byte key, 64 an 8-byte block.
  EXPECT_EQ(cipher.MaxKeySize(), 448);
  EXPECT_EQ(cipher.BlockSize(), 64);
  EXPECT_TRUE(TBlowfish::RunSelfTest());
}

}  // namespace
}  // namespace velorna
