// SPDX-License-Identifier: MIT
// Never built: compiled by the app_include_fence tests with velorna_app's include folders only,
// where the first include must be found and the second (a front end's header) must not.
// clang-format off
#include "app/transform_lines.h"
#include VELORNA_FENCED_HEADER
// clang-format on
