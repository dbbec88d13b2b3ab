# SPDX-License-Identifier: MIT
# Checks that the unit tests' names are the same from run to run and say what each
# case is: a parameter that gtest can only print as raw bytes (a table row without
# a PrintTo) puts heap addresses into the names that ctest discovers, so they change
# from build to build and `ctest -R` cannot find a case by its name.
# Usage: cmake -DTESTS=<test binary> -P test_names_check.cmake
foreach(run first second)
  execute_process(COMMAND ${TESTS} --gtest_list_tests OUTPUT_VARIABLE list_${run}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TESTS} --gtest_list_tests failed: ${status}")
  endif()
endforeach()
string(REGEX MATCHALL "[^\n]*-byte object <[^\n]*" raw "${list_first}")
if(raw)
  list(JOIN raw "\n" raw)
  message(FATAL_ERROR "parameters printed as raw bytes (give their type a PrintTo):\n${raw}")
endif()
if(NOT list_first STREQUAL list_second)
  message(FATAL_ERROR "the test names differ between two listings")
endif()
string(LENGTH "${list_first}" size)
if(size EQUAL 0)
  message(FATAL_ERROR "no tests listed")
endif()
