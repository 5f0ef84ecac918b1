// SPDX-License-Identifier: MIT
// Sees every heap block as it is released: link the velorna_release_probe object library, whose
// replacement operator new and delete report each released block, before it is freed, to the
// probe that is armed. Used by the tests that prove a secret is wiped before its memory goes back.
#pragma once

#include <cstddef>

namespace velorna::test {

class ReleaseProbe {
 public:
  // Called for each block released while this probe is armed; it must not allocate.
  virtual void Inspect(const void* memory, std::size_t size) = 0;

 protected:
  ~ReleaseProbe() = default;
};

// Arms a probe for its lifetime. One probe at a time, on one thread.
class ArmedReleaseProbe {
 public:
  explicit ArmedReleaseProbe(ReleaseProbe& probe);
  ~ArmedReleaseProbe();
  ArmedReleaseProbe(const ArmedReleaseProbe&) = delete;
  ArmedReleaseProbe& operator=(const ArmedReleaseProbe&) = delete;
};

}  // namespace velorna::test
