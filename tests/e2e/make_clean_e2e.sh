# SPDX-License-Identifier: MIT
# `make clean` removes the folders the build made and nothing else: with the build
# root in the checkout itself (BUILD_ROOT=.) the sources stay, a source folder that
# shares a build folder's name (fuzz/) included; a build root of the user's keeps the
# user's files; the default build root goes whole. Runs the Makefile in a scratch
# copy of a checkout's shape, so nothing of the real checkout is at stake.
source "$(dirname "$0")/lib.sh"
e2e_init_without_tmux "$@"
command -v make >/dev/null || e2e_skip "make is needed for the clean test"

checkout=$E2E_TMP/checkout
# A fresh scratch checkout: the Makefile, sources at the top and in fuzz/.
new_checkout() {
  rm -rf "$checkout"
  mkdir -p "$checkout/src" "$checkout/fuzz"
  cp "$E2E_SRC/Makefile" "$checkout/"
  touch "$checkout/CMakeLists.txt" "$checkout/src/main.cpp" "$checkout/fuzz/CMakeLists.txt"
}
# Folders as CMake leaves them: a cache and some output.
configured() {
  local dir
  for dir in "$@"; do
    mkdir -p "$dir/CMakeFiles"
    touch "$dir/CMakeCache.txt" "$dir/CMakeFiles/object.o"
  done
}
# Without what the make that runs the tests hands down (its command line's BUILD_ROOT
# among it, in MAKEFLAGS), which would point the clean at the real build.
clean() {
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u BUILD_ROOT -u BUILD_DIR \
    make -s -C "$checkout" clean "$@" >"$E2E_TMP/out" 2>&1 ||
    e2e_fail "make clean $*: $(cat "$E2E_TMP/out")"
}
gone() { [ ! -e "$checkout/$1" ] || e2e_fail "$2: $1 is still there"; }
kept() { [ -e "$checkout/$1" ] || e2e_fail "$2: $1 was removed"; }

# The build root in the checkout: the build folders go, the sources stay, also the
# fuzz sources that a fuzz build there was configured in.
new_checkout
configured "$checkout/release" "$checkout/debug" "$checkout/ci-release" "$checkout/e2e-release" \
  "$checkout/fuzz"
clean BUILD_ROOT=.
for dir in release debug ci-release e2e-release; do gone "$dir" "BUILD_ROOT=."; done
for file in Makefile CMakeLists.txt src/main.cpp fuzz/CMakeLists.txt; do kept "$file" "BUILD_ROOT=."; done

# The default build root: every build folder and then the empty root go.
new_checkout
configured "$checkout/build/release" "$checkout/build/debug" "$checkout/build/bench" \
  "$checkout/build/fuzz"
clean
gone build "the default build root"
kept src/main.cpp "the default build root"

# A build root of the user's, given absolute: a folder named like a build folder that
# CMake did not make, and the user's own files, stay; so does the root that holds them.
new_checkout
own=$E2E_TMP/own
mkdir -p "$own/debug"
touch "$own/notes.txt" "$own/debug/mine.txt"
configured "$own/release"
clean BUILD_ROOT="$own"
[ ! -e "$own/release" ] || e2e_fail "an own build root: the release build is still there"
for file in notes.txt debug/mine.txt; do
  [ -e "$own/$file" ] || e2e_fail "an own build root: $file was removed"
done

# Nothing built: nothing to do, and no error.
new_checkout
clean BUILD_ROOT=.
clean
e2e_pass
