// SPDX-License-Identifier: MIT
#include "tests/support/release_probe.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace velorna::test {

namespace {

ReleaseProbe* armedProbe = nullptr;

}  // namespace

ArmedReleaseProbe::ArmedReleaseProbe(ReleaseProbe& probe) {
  armedProbe = &probe;
}

ArmedReleaseProbe::~ArmedReleaseProbe() {
  armedProbe = nullptr;
}

namespace {

void Released(void* memory, std::size_t size) {
  if (armedProbe == nullptr || memory == nullptr) return;
  ReleaseProbe* probe = armedProbe;
  armedProbe = nullptr;  // nothing it does may re-enter
  probe->Inspect(memory, size);
  armedProbe = probe;
}

}  // namespace

}  // namespace velorna::test

// The replacement allocation functions of a program that links this file. Each block carries its
// size in a header of one maximal alignment, so that unsized releases know it too; blocks start
// zeroed, so that bytes left from earlier use are never mistaken for a secret.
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
  velorna::test::Released(memory, size);
  std::free(block);
}
void operator delete(void* memory, std::size_t) noexcept {
  operator delete(memory);
}
