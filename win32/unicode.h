// SPDX-License-Identifier: MIT
// UTF-8 (the messages of exceptions) -> UTF-16 (the controls' text), through the system's
// converter. The commands' text never passes through here: app/ takes UTF-16 as the controls hold
// it.
#pragma once

#include <string>
#include <string_view>

namespace velorna::win32 {

std::u16string ToUtf16(std::string_view text);

}  // namespace velorna::win32
