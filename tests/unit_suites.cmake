# SPDX-License-Identifier: MIT
# Writes the ctest tests of the unit tests, one per suite (named as the suite, such as
# KeyDecoder or Cases/KeyDecoderTimeoutTable), from the test program's own list: short
# names that keep ctest's lines within 80 columns, each selectable with `ctest -R`, and
# one process per suite rather than per case. A single case runs with
# `grumbolt_tests --gtest_filter=Suite.Case`.
# Usage: cmake -DTESTS=<test binary> -DOUTPUT=<file> -P unit_suites.cmake
execute_process(COMMAND ${TESTS} --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TESTS} --gtest_list_tests failed: ${status}")
endif()
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line ${lines})
  # A suite's line is unindented, "Suite." or "Suite.  # TypeParam = ...".
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( |$)")
    set(suite ${CMAKE_MATCH_1})
    string(APPEND script "add_test([=[${suite}]=] [=[${TESTS}]=] [=[--gtest_filter=${suite}.*]=])\n"
           "set_tests_properties([=[${suite}]=] PROPERTIES LABELS unit TIMEOUT 300)\n")
  endif()
endforeach()
if(script STREQUAL "")
  message(FATAL_ERROR "no test suites listed by ${TESTS}")
endif()
file(WRITE ${OUTPUT} "${script}")
