# SPDX-License-Identifier: MIT
# Configuring with the tests or the benchmarks where GoogleTest or Google Benchmark
# is missing stops with one message that names the Debian packages to install; the
# program alone, and the tests left to AUTO, configure without them.
source "$(dirname "$0")/lib.sh"
e2e_init_without_tmux "$@"

# configure NAME OPTIONS...: CMake's exit status and output in $E2E_TMP/NAME.log.
configure() {
  local name=$1
  shift
  cmake -S "$E2E_SRC" -B "$E2E_TMP/$name" "$@" >"$E2E_TMP/$name.log" 2>&1
}

# Missing packages are made so by CMake itself, whatever is installed here.
no_gtest=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
no_benchmark=-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
failures=""
#         name          packages named                      options
while read -r name packages options; do
  packages=${packages//,/ }
  # shellcheck disable=SC2086 # the options are words
  if configure "$name" $options; then
    failures+="
  $name: configured, but should have stopped"
    continue
  fi
  log=$(cat "$E2E_TMP/$name.log")
  grep -qF "apt-get install $packages" <<<"$log" ||
    failures+="
  $name: does not name '$packages':
$log"
  [ "$(grep -c 'CMake Error' <<<"$log")" = 1 ] || failures+="
  $name: not one message:
$log"
  grep -q 'Could NOT find' <<<"$log" && failures+="
  $name: CMake's own message instead:
$log"
done <<EOF_CASES
tests          libgtest-dev                    -DGRUMBOLT_TESTS=ON $no_gtest
bench          libbenchmark-dev                -DGRUMBOLT_TESTS=OFF -DGRUMBOLT_BENCH=ON $no_benchmark
both           libgtest-dev,libbenchmark-dev   -DGRUMBOLT_TESTS=ON -DGRUMBOLT_BENCH=ON $no_gtest $no_benchmark
EOF_CASES
[ -z "$failures" ] || e2e_fail "configuring without the libraries:$failures"

configure program -DGRUMBOLT_TESTS=OFF "$no_gtest" "$no_benchmark" ||
  e2e_fail "the program alone does not configure: $(cat "$E2E_TMP/program.log")"
configure auto -DGRUMBOLT_TESTS=AUTO "$no_gtest" ||
  e2e_fail "AUTO without GoogleTest does not configure: $(cat "$E2E_TMP/auto.log")"
grep -q 'GoogleTest not found: the tests are not built' "$E2E_TMP/auto.log" ||
  e2e_fail "AUTO does not say the tests are left out: $(cat "$E2E_TMP/auto.log")"
e2e_pass
