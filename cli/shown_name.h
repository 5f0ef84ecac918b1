// SPDX-License-Identifier: MIT
// A file name as messages show it: as it is, unless it holds a control character (a line break
// would split the message, an escape byte would reach the terminal). Such a name is quoted the
// way a shell reads it back: 'no'$'\n''such.txt'.
#pragma once

#include <string>
#include <string_view>

namespace velorna::cli {

std::string ShownName(std::string_view name);

}  // namespace velorna::cli
