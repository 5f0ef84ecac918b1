// SPDX-License-Identifier: MIT
// UTF-16 (the controls' text) <-> UTF-8 (the text model's), through the system's converter. A lone
// surrogate half becomes U+FFFD, which has no Windows-1252 byte like the half itself.
#pragma once

#include <string>
#include <string_view>

namespace velorna::win32 {

std::string ToUtf8(std::u16string_view text);
std::u16string ToUtf16(std::string_view text);

}  // namespace velorna::win32
