// SPDX-License-Identifier: MIT
#include "crypto/checked_count.h"

#include <string>

namespace velorna {

// Formats the refusal for CheckedCount outside the template, so no instantiation carries the
// string building itself.
void ThrowTooLongForOneCall(const char* what, std::size_t size) {
  throw ETooLongForOneCall(std::string(what) + " of " + std::to_string(size) +
                           " bytes is too long for one call");
}

}  // namespace velorna
