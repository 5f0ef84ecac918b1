// SPDX-License-Identifier: MIT
// Owner-managed lifetime of TComponent and the framework's exception classes.
#include "crypto/component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "crypto/crypt_base.h"

namespace velorna {
namespace {

// Writes its name into a shared log when destroyed, so a test sees who was destroyed and how often.
class Probe : public TComponent {
 public:
  // Keeps a reference to the log, so the log must outlive the probe; the tests declare it first
  // for that reason.
  Probe(TComponent* owner, std::string name, std::vector<std::string>& log)
      : TComponent(owner), name_(std::move(name)), log_(log) {}
  ~Probe() override { log_.push_back(name_); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// Lets the tests compare who was destroyed without fixing the order. Duplicates stay in, so a name
// logged twice still fails the comparison.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(TComponentTest, ComponentWithoutOwnerBelongsToNobody) {
  std::vector<std::string> log;
  // Lives on the stack, which is fine only without an owner: an owner would delete it as well.
  Probe alone(nullptr, "alone", log);
  EXPECT_EQ(alone.Owner(), nullptr);
  EXPECT_EQ(alone.ComponentCount(), 0u);
}

TEST(TComponentTest, OwnerDestroysEverythingItStillOwnsIncludingGrandchildren) {
  std::vector<std::string> log;
  auto* owner = new Probe(nullptr, "owner", log);
  auto* child = new Probe(owner, "child", log);
  // The returned pointers are dropped on purpose, since the owner passed in is what deletes these
  // two.
  new Probe(owner, "sibling", log);
  new Probe(child, "grandchild", log);

  // The count covers direct children only: the grandchild counts under `child`, giving 2 here and
  // 1 there.
  ASSERT_EQ(owner->ComponentCount(), 2u);
  EXPECT_EQ(owner->Components(0), child);
  EXPECT_EQ(child->Owner(), owner);
  EXPECT_EQ(child->ComponentCount(), 1u);

  delete owner;
  // A leaked component would be absent from the log, and one deleted twice could appear twice.
  EXPECT_EQ(Sorted(log), Sorted({"owner", "child", "sibling", "grandchild"}));
}

TEST(TComponentTest, OwnedComponentDestroyedFirstLeavesItsOwnersList) {
  std::vector<std::string> log;
  auto* owner = new Probe(nullptr, "owner", log);
  auto* first = new Probe(owner, "first", log);
  auto* middle = new Probe(owner, "middle", log);
  auto* last = new Probe(owner, "last", log);

  // Removing the middle one makes the list close a gap: `last` moves from index 2 to 1 while
  // `first` stays at 0.
  delete middle;
  ASSERT_EQ(owner->ComponentCount(), 2u);
  EXPECT_EQ(owner->Components(0), first);
  EXPECT_EQ(owner->Components(1), last);

  // The owner must not destroy the departed component a second time.
  delete owner;
  EXPECT_EQ(Sorted(log), Sorted({"middle", "owner", "first", "last"}));
}

TEST(ExceptionTest, CarriesItsMessageAndCatchesThroughItsBases) {
  static_assert(std::is_base_of_v<std::runtime_error, Exception>);
  static_assert(std::is_base_of_v<Exception, EHash>);
  static_assert(std::is_base_of_v<Exception, ECipher>);
  static_assert(std::is_base_of_v<ECipher, EBlockCipher>);
  // Keeps the two branches apart, so a handler for ECipher does not catch a hash error.
  static_assert(!std::is_base_of_v<ECipher, EHash>);

  try {
    throw EBlockCipher("Cipher not initialized");
  } catch (const Exception& caught) {
    EXPECT_EQ(caught.Message(), "Cipher not initialized");
    EXPECT_STREQ(caught.what(), "Cipher not initialized");
  }
}

}  // namespace
}  // namespace velorna
