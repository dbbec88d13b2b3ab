# SPDX-License-Identifier: MIT
# A moved installation keeps working: the program finds its data relative to where it
# runs from, not where it was installed. Installed, then the whole prefix moved (to a
# name with a blank in it), started from an empty directory: the readme box and the
# curve plot. The old prefix is gone, so nothing can come from there.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
source "$(dirname "$0")/install_lib.sh"

install_into "$E2E_TMP/first"
mkdir "$E2E_TMP/elsewhere"
mv "$E2E_TMP/first" "$E2E_TMP/elsewhere/moved prefix"
moved="$E2E_TMP/elsewhere/moved prefix"
expect_installed "$moved"
run_installed_from_empty "$moved"

# Started through a symbolic link from somewhere else: the link is not the program's
# place, the file it names is.
mkdir "$E2E_TMP/links"
ln -s "$moved/bin/grumbolt" "$E2E_TMP/links/grumbolt"
"$E2E_TMP/links/grumbolt" --help | grep -qF "hier $moved/share/grumbolt." ||
  e2e_fail "through a link, --help names: $("$E2E_TMP/links/grumbolt" --help | grep hier)"
e2e_pass
