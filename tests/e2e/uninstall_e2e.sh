# SPDX-License-Identifier: MIT
# Uninstalling takes away exactly what installing put there: into a fresh prefix, a
# prefix that already holds other files and empty directories, a staged DESTDIR and
# a prefix installed into twice, each tree is afterwards as it was before, file for
# file and directory for directory; so with the build tree's uninstall target, and
# with the uninstall of a fresh build tree (after `make clean`); an uninstall for
# another prefix touches nothing.
source "$(dirname "$0")/lib.sh"
e2e_init_without_tmux "$@"

build=$(dirname "$E2E_BIN")
uninstall_script="$build/cmake_uninstall.cmake"
[ -f "$uninstall_script" ] || e2e_fail "no $uninstall_script in the build tree"

# Every path below ROOT with its type and mode; nothing for a missing ROOT.
tree() {
  [ -e "$1" ] || return 0
  find "$1" -printf '%P %y %m\n' | sort
}

install_at() {  # PREFIX [DESTDIR]
  DESTDIR=${2:-} cmake --install "$build" --prefix "$1" >"$E2E_TMP/install.log" 2>&1 ||
    e2e_fail "install into $2$1: $(cat "$E2E_TMP/install.log")"
}

uninstall_at() {  # PREFIX [DESTDIR]
  DESTDIR=${2:-} cmake -DCMAKE_INSTALL_PREFIX="$1" -P "$uninstall_script" \
    >"$E2E_TMP/uninstall.log" 2>&1 || e2e_fail "uninstall from $2$1: $(cat "$E2E_TMP/uninstall.log")"
}

# round_trip NAME ROOT PREFIX DESTDIR INSTALLS: ROOT is the tree to compare (the prefix,
# or the staging root below DESTDIR).
round_trip() {
  local name=$1 root=$2 prefix=$3 destdir=$4 installs=$5 before after i
  before=$(tree "$root")
  for ((i = 0; i < installs; i++)); do install_at "$prefix" "$destdir"; done
  [ -x "$destdir$prefix/bin/grumbolt" ] || e2e_fail "$name: nothing was installed"
  uninstall_at "$prefix" "$destdir"
  after=$(tree "$root")
  [ "$before" = "$after" ] ||
    e2e_fail "$name: the tree differs after the round trip:
$(diff <(echo "$before") <(echo "$after"))
$(cat "$E2E_TMP/uninstall.log")"
}

# A prefix with things of its own: an empty manual directory, another program, another
# package's documentation beside ours, a hidden file in a directory we install into.
occupied="$E2E_TMP/occupied"
mkdir -p "$occupied/share/man/man1" "$occupied/bin" "$occupied/share/doc/other" \
  "$occupied/share/bash-completion/completions"
echo other >"$occupied/bin/other"
echo readme >"$occupied/share/doc/other/README"
touch "$occupied/share/bash-completion/completions/.keep"

stage="$E2E_TMP/stage"
mkdir "$stage"

#          name           compared tree        prefix                  DESTDIR   installs
round_trip "fresh prefix" "$E2E_TMP/fresh"     "$E2E_TMP/fresh"        ""        1
round_trip "occupied"     "$occupied"          "$occupied"             ""        1
round_trip "DESTDIR"      "$stage"             "/opt/grumbolt-e2e-$$"  "$stage"  1
round_trip "twice"        "$E2E_TMP/twice"     "$E2E_TMP/twice/usr"    ""        2
[ -e "/opt/grumbolt-e2e-$$" ] && e2e_fail "the DESTDIR round trip wrote outside the staging root"

# The build tree's own target: the configured prefix, below DESTDIR.
target_stage="$E2E_TMP/target-stage"
mkdir "$target_stage"
DESTDIR="$target_stage" cmake --install "$build" >"$E2E_TMP/install.log" 2>&1 ||
  e2e_fail "install into the configured prefix: $(cat "$E2E_TMP/install.log")"
[ -n "$(find "$target_stage" -name grumbolt -type f)" ] || e2e_fail "nothing installed below $target_stage"
DESTDIR="$target_stage" cmake --build "$build" --target uninstall >"$E2E_TMP/uninstall.log" 2>&1 ||
  e2e_fail "the uninstall target: $(cat "$E2E_TMP/uninstall.log")"
[ -z "$(ls -A "$target_stage")" ] ||
  e2e_fail "the uninstall target left: $(find "$target_stage") $(cat "$E2E_TMP/uninstall.log")"

# After `make clean` the build tree that installed is gone: the uninstall script of a
# fresh configure of the same source removes that installation as exactly.
cmake -S "$E2E_SRC" -B "$E2E_TMP/reconfigured" -DGRUMBOLT_TESTS=OFF >"$E2E_TMP/configure.log" 2>&1 ||
  e2e_fail "configure: $(cat "$E2E_TMP/configure.log")"
for case in "$E2E_TMP/cleaned" "$occupied"; do
  before=$(tree "$case")
  install_at "$case"
  DESTDIR= cmake -DCMAKE_INSTALL_PREFIX="$case" -P "$E2E_TMP/reconfigured/cmake_uninstall.cmake" \
    >"$E2E_TMP/uninstall.log" 2>&1 || e2e_fail "uninstall after a clean: $(cat "$E2E_TMP/uninstall.log")"
  [ "$before" = "$(tree "$case")" ] || e2e_fail "uninstall after a clean from $case left:
$(diff <(echo "$before") <(tree "$case"))"
done

# An uninstall names its prefix: another prefix's installation stays whole.
install_at "$E2E_TMP/kept"
kept=$(tree "$E2E_TMP/kept")
uninstall_at "$E2E_TMP/other"
[ "$(tree "$E2E_TMP/kept")" = "$kept" ] || e2e_fail "uninstalling another prefix changed $E2E_TMP/kept"
grep -q "Not installed: $E2E_TMP/other/bin/grumbolt" "$E2E_TMP/uninstall.log" ||
  e2e_fail "an uninstall of nothing does not say so: $(cat "$E2E_TMP/uninstall.log")"
e2e_pass
