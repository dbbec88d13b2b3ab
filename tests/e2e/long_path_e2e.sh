# SPDX-License-Identifier: MIT
# An installation below a path longer than a page (the kernel's link to the running
# program refuses it): --help still names the data directory, whole.
source "$(dirname "$0")/lib.sh"
e2e_init_without_tmux "$@"

component=$(printf 'd%.0s' $(seq 1 200))
# Made and entered step by step: no single call may name a path this long.
(
  cd "$E2E_TMP" || exit 1
  for _ in $(seq 1 25); do
    mkdir "$component" && cd "$component" || exit 1
  done
  mkdir bin && cp "$E2E_BIN" bin/grumbolt || exit 1
  pwd >"$E2E_TMP/deep"
  ./bin/grumbolt --help >"$E2E_TMP/help" 2>/dev/null
) || e2e_fail "the deep directory could not be made"
deep=$(cat "$E2E_TMP/deep")
[ "${#deep}" -gt 4096 ] || e2e_fail "the path is only ${#deep} bytes"
# The help's line breaks stay where they are; the path itself is one line.
grep -qxF "hier $deep/share/grumbolt." "$E2E_TMP/help" ||
  e2e_fail "--help below ${#deep} bytes names: $(grep -A1 'Datenverzeichnis' "$E2E_TMP/help" | cut -c1-120)"
e2e_pass
