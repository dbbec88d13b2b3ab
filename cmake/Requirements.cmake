# SPDX-License-Identifier: MIT
# The libraries that the tests and the benchmarks need, looked for before anything
# is built: when one is missing, a single message names the Debian packages that
# bring every missing one, instead of CMake's own for the first of them.
set(grumbolt_missing_packages "")
set(grumbolt_missing_what "")
if(GRUMBOLT_TESTS)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    list(APPEND grumbolt_missing_packages libgtest-dev)
    list(APPEND grumbolt_missing_what "GoogleTest (the tests, GRUMBOLT_TESTS=ON)")
  endif()
endif()
if(GRUMBOLT_BENCH)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    list(APPEND grumbolt_missing_packages libbenchmark-dev)
    list(APPEND grumbolt_missing_what "Google Benchmark (the benchmarks, GRUMBOLT_BENCH=ON)")
  endif()
endif()
if(grumbolt_missing_packages)
  list(JOIN grumbolt_missing_what " and " what)
  list(JOIN grumbolt_missing_packages " " packages)
  message(FATAL_ERROR "Not found: ${what}. On Debian or Ubuntu install them with\n"
                      "  apt-get install ${packages}\n"
                      "or configure with -DGRUMBOLT_TESTS=OFF -DGRUMBOLT_BENCH=OFF to build only the program.")
endif()
