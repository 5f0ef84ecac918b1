// SPDX-License-Identifier: MIT
// Resource numbers shared by velorna.rc and the code.
#pragma once

#define kProgramIcon 1
