# SPDX-License-Identifier: MIT
# One way to register a test program, for every folder under tests/.
#
# velorna_add_suite(TARGET [WHOLE] [PORTABLE] [SSE2] [ENVIRONMENT VAR=VALUE...])
#   A GoogleTest program, each test case its own CTest entry; WHOLE makes the program one entry
#   (a Qt Test program, whose cases cannot be listed). In the Windows cross-build every program is
#   one entry run under Wine (cmake/windows_tests.cmake): one Wine start per suite.
#   PORTABLE adds a run with the processor's fast paths cleared (suffix .portable), SSE2 one with
#   SHA-1 held to its SSE2 schedules (suffix .sse2): the code a processor without BMI1, AVX2 or
#   the SHA instructions runs then meets every test on this machine too.
function(velorna_add_suite target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "WHOLE;PORTABLE;SSE2" "" "ENVIRONMENT")
  velorna_add_suite_run(${target} "" "${arg_ENVIRONMENT}" ${arg_WHOLE})
  if(arg_PORTABLE)
    velorna_add_suite_run(${target} .portable "${arg_ENVIRONMENT};VELORNA_CPU=portable" ${arg_WHOLE})
  endif()
  if(arg_SSE2)
    velorna_add_suite_run(${target} .sse2 "${arg_ENVIRONMENT};VELORNA_CPU=sha,avx2" ${arg_WHOLE})
  endif()
endfunction()

# One run of a suite: entries named after its cases (or the program) with suffix appended.
function(velorna_add_suite_run target suffix environment whole)
  list(REMOVE_ITEM environment "")
  set(properties "")
  if(environment)
    list(APPEND properties ENVIRONMENT "${environment}")
  endif()
  if(suffix)
    list(APPEND properties LABELS portable)
  endif()
  if(WIN32)
    velorna_add_wine_suite(${target} SUFFIX "${suffix}" ENVIRONMENT "${environment}")
  elseif(whole)
    add_test(NAME ${target}${suffix} COMMAND ${target})
    if(properties)
      set_tests_properties(${target}${suffix} PROPERTIES ${properties})
    endif()
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_SUFFIX "${suffix}"
                         PROPERTIES ${properties})
  endif()
endfunction()
