// SPDX-License-Identifier: MIT
// The chaining modes of 64-bit block ciphers and the block-cipher base, run on Blowfish: the
// published mode vectors, counters, in-place work, routing by mode, and
// refusal to work without a key.
#include "crypto/block_ciphers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "crypto/base64.h"
#include "crypto/blowfish.h"
#include "tests/crypto/block_cipher_fixture.h"
#include "tests/support/vector_file.h"

namespace velorna {
namespace {

using namespace test::block_cipher_fixture;
using test::FromHex;
using test::ToHex;

// ---------------------------------------------------------------------------------------------
// Published vectors for the block modes: 16-byte key, IV, 29 bytes (32 zero-padded for CBC).

TEST(BlockModeVectors, PublishedCipherTextsHold) {
  // The rows are looked up by name, so their order in the file does not matter. A missing name
  // makes at() throw, which fails the test instead of comparing empty data.
  std::map<std::string, Bytes> vectors;
  for (const auto& row : test::ReadVectorFile("blowfish-modes.txt"))
    vectors[row.fields.at(0)] = FromHex(row.fields.at(1));
  const Bytes& key = vectors.at("key");
  const Bytes& iv = vectors.at("iv");

  struct Case {
    const char* field;
    ModeOperation encrypt, decrypt;
  };
  for (const Case& c :
       {Case{"cbc32", &TBlockCipher::EncryptCBC, &TBlockCipher::DecryptCBC},
        Case{"cfb64", &TBlockCipher::EncryptCFBblock, &TBlockCipher::DecryptCFBblock},
        Case{"ofb64", &TBlockCipher::EncryptOFB, &TBlockCipher::DecryptOFB}}) {
    SCOPED_TRACE(c.field);
    const Bytes& expected = vectors.at(c.field);
    Bytes plain = vectors.at("plaintext");
    plain.resize(expected.size(), 0);  // the CBC vector covers the zero-padded 32 bytes

    TBlowfish encryptor;
    Key(encryptor, key, iv.data());
    EXPECT_EQ(Hex(Apply(encryptor, c.encrypt, plain)), Hex(expected));

    TBlowfish decryptor;  // keyed without a vector, then given it
    Key(decryptor, key);
    // LoadIV has to follow the keying, since it throws on a cipher without a key. Keying without a
    // vector leaves the enciphered zero block as the chain vector, so the decryption below comes
    // out right only if LoadIV replaces it.
    decryptor.LoadIV(iv.data());
    EXPECT_EQ(Hex(Apply(decryptor, c.decrypt, expected)), Hex(plain));
  }
}

TEST(BlockModes, CFB8bitSplitAnywhereEqualsOneCall) {
  std::mt19937 random(99);
  // This mode works byte by byte and carries its state from call to call in the chain vector
  // alone, so a cut inside an 8-byte block must not show in the output.
  for (ModeOperation operation : {&TBlockCipher::EncryptCFB8bit, &TBlockCipher::DecryptCFB8bit}) {
    for (int trial = 0; trial < 10; ++trial) {
      const Bytes input = RandomBytes(random, 200);
      TBlowfish whole, pieces;
      Key(whole, kKey, kIv.data());
      Key(pieces, kKey, kIv.data());
      const Bytes expected = Apply(whole, operation, input);

      Bytes output(input.size());
      for (std::size_t done = 0; done < input.size();) {
        // The draw gives 0 to 19, so empty calls occur too and must change nothing. The minimum
        // trims the last piece: with 195 of 200 bytes done, a draw of 12 becomes 5.
        const std::size_t piece = std::min<std::size_t>(random() % 20, input.size() - done);
        (pieces.*operation)(input.data() + done, output.data() + done,
                            static_cast<std::uint32_t>(piece));
        done += piece;
      }
      ASSERT_EQ(Hex(output), Hex(expected));
      // Equal output does not prove equal state. A wrong vector left by the last piece would only
      // show in a later call, so it is compared here.
      ASSERT_EQ(Hex(ChainVector(pieces)), Hex(ChainVector(whole)));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Counters.

TEST(BlockModes, IncrementCounterCarriesBigEndian) {
  struct Case {
    const char *before, *after;
  };
  // In the first case the last byte wraps from ff to 00 and the carry turns the 00 before it into
  // 01. In the second the carry runs through seven bytes and makes 12 into 13. In the third it
  // runs off the front and the counter starts again at zero.
  for (const Case& c :
       {Case{"01234567890a00ff", "01234567890a0100"}, Case{"12ffffffffffffff", "1300000000000000"},
        Case{"ffffffffffffffff", "0000000000000000"}}) {
    TBlowfish cipher;
    Key(cipher, kKey);
    // The temporary from FromHex lives until the end of this statement, so the pointer into it is
    // valid for the whole call.
    cipher.LoadIV(FromHex(c.before).data());
    cipher.IncrementCounter();
    EXPECT_EQ(Hex(ChainVector(cipher)), c.after) << c.before;
  }
}

// ---------------------------------------------------------------------------------------------
// All ten operations: in place, round trips, routing.

TEST(BlockModes, InPlaceEqualsSeparateOutputAndNothingBeyondLengthIsWritten) {
  constexpr std::uint8_t kSentinel = 0xA5;
  std::mt19937 random(31);
  // Both ciphers are keyed once for all modes and lengths. Loading the same vector into each
  // before every case keeps the state left by one case out of the next.
  TBlowfish separate, inPlace;
  Key(separate, kKey);
  Key(inPlace, kKey);
  for (const ModePair& mode : kModes) {
    for (ModeOperation operation : {mode.encrypt, mode.decrypt}) {
      // Lengths 0 to 40 give every tail of 0 to 7 bytes after zero to four whole blocks, and five
      // whole blocks at the end.
      for (std::uint32_t length = 0; length <= 40; ++length) {
        SCOPED_TRACE(std::string(mode.name) +
                     (operation == mode.encrypt ? " encrypt" : " decrypt") + ", length " +
                     std::to_string(length));
        const Bytes input = RandomBytes(random, length);
        separate.LoadIV(kIv.data());
        inPlace.LoadIV(kIv.data());

        // One block of sentinels follows the data, so a tail written out as a full block is
        // caught. At length 5 such a write would change bytes 5 to 7, which must still hold the
        // sentinel.
        Bytes output(length + 8, kSentinel);
        (separate.*operation)(input.data(), output.data(), length);
        Bytes buffer = input;
        buffer.resize(length + 8, kSentinel);
        (inPlace.*operation)(buffer.data(), buffer.data(), length);

        // The comparison takes in the sentinels as well, so the check on the tail of output below
        // also covers the buffer that was worked on in place.
        EXPECT_EQ(Hex(buffer), Hex(output));
        EXPECT_EQ(Hex(ChainVector(inPlace)), Hex(ChainVector(separate)));
        EXPECT_TRUE(std::all_of(output.begin() + length, output.end(),
                                [](std::uint8_t b) { return b == kSentinel; }));
        if (length == 0) {
          EXPECT_EQ(Hex(ChainVector(separate)), Hex(kIv)) << "length 0 moved the vector";
        }
      }
    }
  }
}

TEST(BlockModes, DecryptionRestoresPlainTextAndEndsOnTheSameChainVector) {
  std::mt19937 random(77);
  TBlowfish cipher;
  Key(cipher, kKey, kIv.data());
  for (const ModePair& mode : kModes) {
    for (std::size_t length = 0; length <= 40; ++length) {
      SCOPED_TRACE(std::string(mode.name) + ", length " + std::to_string(length));
      const Bytes plain = RandomBytes(random, length);
      // Restart puts the chain vector back to the one given at keying. It is needed before each
      // direction, because the preceding run has moved the vector and decryption must start where
      // encryption did.
      cipher.Restart();
      const Bytes cipherText = Apply(cipher, mode.encrypt, plain);
      // The vector has to be read before the next Restart overwrites it. Both directions must end
      // on the same one, or two sides that continue with a further call would fall out of step.
      const Block afterEncryption = ChainVector(cipher);
      cipher.Restart();
      EXPECT_EQ(Hex(Apply(cipher, mode.decrypt, cipherText)), Hex(plain));
      EXPECT_EQ(Hex(ChainVector(cipher)), Hex(afterEncryption));
    }
  }
}

TEST(BlockCipherBase, BuffersFollowTheModeAndIgnoreUnknownModes) {
  const Bytes input = FromHex("00112233445566778899aabbccddeeff0011223344");  // 2 blocks + tail
  TBlowfish routed, direct;
  // The mode is read before keying and before any SetCipherMode, so this pins CBC as the default
  // of a new object.
  EXPECT_EQ(routed.CipherMode(), cmCBC);
  Key(routed, kKey, kIv.data());
  Key(direct, kKey, kIv.data());
  const auto length = static_cast<std::uint32_t>(input.size());
  for (const ModePair& mode : kModes) {
    SCOPED_TRACE(mode.name);
    // The cipher is not keyed again after the change of mode, so SetCipherMode must leave the key
    // and the initial vector usable.
    routed.SetCipherMode(mode.mode);
    Bytes output(length);
    routed.Restart();
    routed.EncryptBuffer(input.data(), output.data(), length);
    direct.Restart();
    EXPECT_EQ(Hex(output), Hex(Apply(direct, mode.encrypt, input)));
    EXPECT_EQ(Hex(ChainVector(routed)), Hex(ChainVector(direct)));

    routed.Restart();
    // DecryptBuffer is given the same input, not the cipher text just made. Routing is judged only
    // against the direct call, so the bytes need not decrypt to anything meaningful.
    routed.DecryptBuffer(input.data(), output.data(), length);
    direct.Restart();
    EXPECT_EQ(Hex(output), Hex(Apply(direct, mode.decrypt, input)));
    EXPECT_EQ(Hex(ChainVector(routed)), Hex(ChainVector(direct)));
  }

  // The value 5 stands for a mode the cipher does not know. Both buffer calls must then return
  // without throwing, leave the 0x5A filling as it was and keep the chain vector at kIv, where
  // Restart has just put it.
  routed.SetCipherMode(static_cast<TCipherMode>(5));
  routed.Restart();
  Bytes output(length, 0x5A);
  routed.EncryptBuffer(input.data(), output.data(), length);
  routed.DecryptBuffer(input.data(), output.data(), length);
  EXPECT_EQ(Hex(output), Hex(Bytes(length, 0x5A)));
  EXPECT_EQ(Hex(ChainVector(routed)), Hex(kIv));
}

TEST(BlockCipherBase, TextsUseEightBitCfbWhateverTheMode) {
  const std::string text = "una riga di testo, 29 byte!!";
  const Bytes bytes(text.begin(), text.end());
  TBlowfish cipher, reference;
  Key(cipher, kKey);
  Key(reference, kKey);
  // The reference runs once, from the vector that keying without one produces. The cipher is keyed
  // the same way and restarted before each call, so this one expected text must hold for every
  // mode.
  const Bytes cfb = Apply(reference, &TBlockCipher::EncryptCFB8bit, bytes);
  const std::string expected = Base64EncodeText(std::string(cfb.begin(), cfb.end()));
  for (const ModePair& mode : kModes) {
    cipher.SetCipherMode(mode.mode);
    cipher.Restart();
    EXPECT_EQ(cipher.EncryptText(text), expected) << mode.name;
    cipher.Restart();
    EXPECT_EQ(cipher.DecryptText(expected), text) << mode.name;
  }
}

// The text operations cipher a long text a run at a time; the result must be one call's, at every
// length around the runs' edges, into a result buffer that held something else before.
TEST(BlockCipherBase, LongTextsGiveWhatOneCallOverTheWholeTextGives) {
  std::mt19937 random(1536);
  // 1536 is a multiple of 3, so that many bytes encode to 2048 characters without a pad. 1535
  // bytes also give 2048 but end in one pad, and 1537 give 2052 and end in two, so a pad placed at
  // the edge of a run instead of the end of the text would show.
  for (const std::size_t length : {1535u, 1536u, 1537u, 3072u, 3073u, 10000u}) {
    SCOPED_TRACE("length " + std::to_string(length));
    const Bytes plain = RandomBytes(random, length);
    TBlowfish cipher, reference;
    Key(cipher, kKey);
    Key(reference, kKey);
    const Bytes cfb = Apply(reference, &TBlockCipher::EncryptCFB8bit, plain);
    const std::string expected = Base64EncodeText(std::string(cfb.begin(), cfb.end()));
    // The old content must be replaced, not added to. The decryption below repeats the check with
    // a result that still holds the longer Base64 text.
    std::string result(7, '?');
    cipher.EncryptText(std::string_view(reinterpret_cast<const char*>(plain.data()), length),
                       result);
    EXPECT_EQ(result, expected);
    cipher.Restart();
    cipher.DecryptText(expected, result);
    EXPECT_EQ(result, std::string(plain.begin(), plain.end()));
  }
}

// ---------------------------------------------------------------------------------------------
// Without a key nothing runs: every block, mode, vector and buffer operation refuses, before it
// writes a byte or moves a vector, whatever the length.

// Reaches the vectors, which have no reader that works on an object without a key.
class InspectableBlowfish : public TBlowfish {
 public:
  using TBlockCipher64::ChainVector_;
  using TBlockCipher64::InitVector_;
};

using Operation =
    std::function<void(InspectableBlowfish&, const std::uint8_t*, std::uint8_t*, std::uint32_t)>;

std::vector<std::pair<std::string, Operation>> AllOperations() {
  // Every operation is wrapped to take the same four arguments and ignores those it has no use
  // for, so one loop can run them all.
  std::vector<std::pair<std::string, Operation>> operations = {
      {"EncryptBlock", [](auto& c, auto in, auto out, auto) { c.EncryptBlock(in, out); }},
      {"DecryptBlock", [](auto& c, auto in, auto out, auto) { c.DecryptBlock(in, out); }},
      {"EncryptBuffer", [](auto& c, auto in, auto out, auto n) { c.EncryptBuffer(in, out, n); }},
      {"DecryptBuffer", [](auto& c, auto in, auto out, auto n) { c.DecryptBuffer(in, out, n); }},
      {"EncryptText",
       [](auto& c, auto in, auto, auto n) { c.EncryptText(std::string(in, in + n)); }},
      {"DecryptText", [](auto& c, auto, auto, auto n) { c.DecryptText(std::string(n, 'Q')); }},
      {"LoadIV", [](auto& c, auto in, auto, auto) { c.LoadIV(in); }},
      {"ReadIV", [](auto& c, auto, auto out, auto) { c.ReadIV(out); }},
      {"Restart", [](auto& c, auto, auto, auto) { c.Restart(); }},
  };
  for (const ModePair& mode : kModes) {
    for (ModeOperation operation : {mode.encrypt, mode.decrypt}) {
      // The lambda copies the member pointer, because the loop variable is gone by the time the
      // list is used. The five modes add ten entries to the nine above, 19 in all.
      operations.emplace_back(
          std::string(operation == mode.encrypt ? "Encrypt" : "Decrypt") + mode.name,
          [operation](auto& c, auto in, auto out, auto n) { (c.*operation)(in, out, n); });
    }
  }
  return operations;
}

TEST(BlockCipherWithoutKey, NewAndWipedObjectsRefuseEveryOperation) {
  const Bytes input = FromHex("000102030405060708090a0b0c0d0e0f");
  for (bool wiped : {false, true}) {
    for (const auto& [name, operation] : AllOperations()) {
      // Length 0 is tried as well, because an early return for empty input placed ahead of the key
      // check would let the call pass without refusing.
      for (std::uint32_t length : {0u, 16u}) {
        SCOPED_TRACE(name + (wiped ? " after Wipe" : " on a new object") + ", length " +
                     std::to_string(length));
        InspectableBlowfish cipher;
        if (wiped) {
          // Keying with kIv first gives Wipe something to clear. Afterwards the object must refuse
          // in the same way, and show the same vectors, as one that never had a key.
          Key(cipher, kKey, kIv.data());
          cipher.Wipe();
        }
        Bytes output(16, 0x5A);
        try {
          operation(cipher, input.data(), output.data(), length);
          // This line is reached only if the operation returned. An exception of another type is
          // not caught below and fails the test as well.
          ADD_FAILURE() << "ran without a key";
        } catch (const EBlockCipher& error) {
          EXPECT_STREQ(error.what(), kMsgCipherNotInitialized);
        }
        EXPECT_EQ(Hex(output), Hex(Bytes(16, 0x5A)));
        // Both vectors are read straight from the members, since ReadIV itself throws here. All ff
        // is their state in a new object and after Wipe, so any other value means the refused
        // operation touched them.
        EXPECT_EQ(ToHex(cipher.InitVector_, 8), "ffffffffffffffff");
        EXPECT_EQ(ToHex(cipher.ChainVector_, 8), "ffffffffffffffff");
      }
    }
  }
}

}  // namespace
}  // namespace velorna
