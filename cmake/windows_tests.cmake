# SPDX-License-Identifier: MIT
# Tests of the Windows cross-build: GoogleTest built from the sources Debian ships, the test
# programs run under Wine in a prefix of this build's own.
include(FetchContent)

# find_package(GTest) in tests/ is answered by this build instead of the system's Linux libraries.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
FetchContent_Declare(GTest SOURCE_DIR /usr/src/googletest OVERRIDE_FIND_PACKAGE)
FetchContent_MakeAvailable(GTest)

set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/win32/wine-run.sh;--report)
# Listing a suite's tests runs it, so it waits until the tests run rather than slowing the build.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# A test program as one CTest entry: one Wine process for the whole suite, where a process per test
# case would start Wine hundreds of times. Options: SUFFIX for the entry's name, ENVIRONMENT.
function(velorna_add_wine_suite target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SUFFIX" "ENVIRONMENT")
  add_test(NAME ${target}${arg_SUFFIX} COMMAND ${target} --gtest_brief=1)
  if(arg_ENVIRONMENT)
    set_tests_properties(${target}${arg_SUFFIX} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
endfunction()
