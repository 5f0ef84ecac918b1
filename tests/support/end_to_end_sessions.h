// SPDX-License-Identifier: MIT
// Passphrases with their lines and the cipher lines an independent implementation computed for
// them, encrypted line after line on one keyed object. Shared by the framework and codec tests.
#pragma once

#include <string>
#include <vector>

namespace velorna::test {

struct Session {
  std::string passphrase;
  std::vector<std::string> lines;
  std::vector<std::string> cipherLines;
};

inline const Session kSessions[] = {
    {"segreto",
     {"ciao mondo", "", "riga due", "ciao mondo"},
     {"j+RGCxgUeXYJUw==", "", "xGKAm4DwzxU=", "cILpJinuI5lYTA=="}},
    {"", {"A"}, {"cA=="}},
    // "perché l'è così" in Windows-1252
    {"pass",
     {"perch\xE9 l'\xE8 cos\xEC", "0123456789abcdef"},
     {"z/o0SgKoJ8eb3q4ysCw2", "Jz/F3ZJim9JHQ3JaznYKKQ=="}},
};

}  // namespace velorna::test
