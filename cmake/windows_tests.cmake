# SPDX-License-Identifier: MIT
# Tests of the Windows cross-build: GoogleTest built from the sources Debian ships, the test
# programs run under Wine in a prefix of this build's own.
include(FetchContent)

# find_package(GTest) in tests/ is answered by this build instead of the system's Linux libraries.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
FetchContent_Declare(GTest SOURCE_DIR /usr/src/googletest OVERRIDE_FIND_PACKAGE)
FetchContent_MakeAvailable(GTest)

set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/windows/wine-run.sh)
# Listing a suite's tests runs it, so it waits until the tests run rather than slowing the build.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
