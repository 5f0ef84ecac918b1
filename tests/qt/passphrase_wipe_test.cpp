// SPDX-License-Identifier: MIT
// The window's copies of the passphrase live in the wiping container: no heap block released while
// a command runs, or while a conversion fails half-way, still holds the passphrase's bytes.
#include <QTest>
#include <string>

#include "app/line_codec.h"
#include "app/passphrase_key.h"
#include "app/text_model.h"
#include "form_fixture.h"
#include "tests/support/release_probe.h"
#include "tests/support/secret_runs.h"

namespace velorna {
namespace {

// Longer than a string keeps inside its object, so every copy takes a heap block; no run of four
// of its bytes is in the refusal message.
const std::string kPassphrase = "segreto di una certa lunghezza";

// Counts only, so that it allocates nothing inside operator delete.
struct BlocksHoldingThePassphrase : test::ReleaseProbe {
  test::SecretRuns runs;
  std::size_t blocks = 0;
  std::size_t holding = 0;

  BlocksHoldingThePassphrase() {
    runs.AddBytes(kPassphrase.data(), kPassphrase.size());
    runs.Seal();
  }
  void Inspect(const void* memory, std::size_t size) override {
    ++blocks;
    if (runs.CountIn(memory, size) > 0) ++holding;
  }
};

}  // namespace

class PassphraseWipeTest : public QObject {
  Q_OBJECT

 private slots:
  void aFailedConversionLeavesNothing();
  void anEncodeCommandLeavesNothing();
};

// The conversion stops at a character with no byte, after converting all before it.
void PassphraseWipeTest::aFailedConversionLeavesNothing() {
  const std::u16string passphrase =
      std::u16string(kPassphrase.begin(), kPassphrase.end()) + u'\u4E2D';
  BlocksHoldingThePassphrase probe;
  QString message;
  {
    test::ArmedReleaseProbe armed(probe);
    try {
      PassphraseKey(passphrase);
    } catch (const ETextModel& refusal) {
      message = QString::fromUtf8(refusal.what());
    }
  }
  QCOMPARE(message, QStringLiteral("the passphrase holds a character with no Windows-1252 byte"));
  QVERIFY(probe.blocks > 0);  // the converted part had a block of its own
  QCOMPARE(probe.holding, std::size_t(0));
}

// The whole way from the box to the cipher and back to the box.
void PassphraseWipeTest::anEncodeCommandLeavesNothing() {
  FormFixture fixture;
  fixture.TypePassphrase(QString::fromStdString(kPassphrase));
  fixture.TypeText(QStringLiteral("ciao mondo"));
  BlocksHoldingThePassphrase probe;
  {
    test::ArmedReleaseProbe armed(probe);
    QTest::mouseClick(fixture.encodeButton, Qt::LeftButton);
  }
  const std::string expected =
      LineCodec::Run(kPassphrase, Direction::Encode, {"ciao mondo"}).front();
  QCOMPARE(fixture.Text(), QString::fromStdString(expected));
  QVERIFY(probe.blocks > 0);
  QCOMPARE(probe.holding, std::size_t(0));
}

}  // namespace velorna

QTEST_MAIN(velorna::PassphraseWipeTest)
#include "passphrase_wipe_test.moc"
