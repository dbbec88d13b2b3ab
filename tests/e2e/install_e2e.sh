# SPDX-License-Identifier: MIT
# The installation as a user meets it: cmake --install into a fresh prefix puts every
# file in its place, DESTDIR stages it below another root, and the installed program,
# started from an empty directory, shows the readme box and the curve plot from the
# installed data.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
source "$(dirname "$0")/install_lib.sh"

prefix="$E2E_TMP/prefix"
install_into "$prefix"
expect_installed "$prefix"
"$prefix/bin/grumbolt" --help | grep -qF "hier $prefix/share/grumbolt." ||
  e2e_fail "--help does not name the installed data directory: $("$prefix/bin/grumbolt" --help)"

# DESTDIR: the same files below the staging root, for the prefix given, and nothing
# in the prefix itself.
staged_prefix=/opt/grumbolt-e2e-$$
DESTDIR="$E2E_TMP/stage" cmake --install "$(dirname "$E2E_BIN")" --prefix "$staged_prefix" \
  >"$E2E_TMP/install.log" 2>&1 || e2e_fail "install with DESTDIR: $(cat "$E2E_TMP/install.log")"
expect_installed "$E2E_TMP/stage$staged_prefix"
[ -e "$staged_prefix" ] && e2e_fail "DESTDIR was ignored: $staged_prefix exists"

run_installed_from_empty "$prefix"
e2e_pass
