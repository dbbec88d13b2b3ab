# SPDX-License-Identifier: MIT
# Shared by the installation tests: the program installed from its build directory
# into a prefix, and a user's first run of the installed program.
#
#   install_into PREFIX          cmake --install of the build the program under test
#                                comes from, into PREFIX.
#   expect_installed PREFIX      every installed file in its place.
#   run_installed_from_empty P   the program of prefix P started in tmux from an empty
#                                directory: "l" shows the readme box, "g" the curve plot.

install_into() {
  cmake --install "$(dirname "$E2E_BIN")" --prefix "$1" >"$E2E_TMP/install.log" 2>&1 ||
    e2e_fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"
}

expect_installed() {
  local file
  for file in bin/grumbolt share/grumbolt/readme.txt share/grumbolt/BRAILLE.BGI \
    share/grumbolt/SIXEL.BGI share/man/man1/grumbolt.1.gz share/man/de/man1/grumbolt.1.gz \
    share/bash-completion/completions/grumbolt share/doc/grumbolt/README.md \
    share/doc/grumbolt/copyright share/doc/grumbolt/changelog.gz; do
    [ -f "$1/$file" ] || e2e_fail "not installed: $1/$file"
  done
  [ -x "$1/bin/grumbolt" ] || e2e_fail "$1/bin/grumbolt is not executable"
  cmp -s "$E2E_SRC/data/readme.txt" "$1/share/grumbolt/readme.txt" ||
    e2e_fail "the installed readme.txt differs from data/readme.txt"
  gzip -dc "$1/share/man/man1/grumbolt.1.gz" | cmp -s "$E2E_SRC/doc/grumbolt.1" - ||
    e2e_fail "the installed English manual page is not doc/grumbolt.1"
  gzip -dc "$1/share/man/de/man1/grumbolt.1.gz" | cmp -s "$E2E_SRC/doc/de/grumbolt.1" - ||
    e2e_fail "the installed German manual page is not doc/de/grumbolt.1"
  cmp -s "$E2E_SRC/doc/installed-readme.md" "$1/share/doc/grumbolt/README.md" ||
    e2e_fail "the installed README.md is not the user's page doc/installed-readme.md"
  gzip -dc "$1/share/doc/grumbolt/changelog.gz" | cmp -s "$E2E_SRC/NEWS.md" - ||
    e2e_fail "the installed changelog is not NEWS.md"
  cmp -s "$E2E_SRC/completion/grumbolt.bash" "$1/share/bash-completion/completions/grumbolt" ||
    e2e_fail "the installed completion is not completion/grumbolt.bash"
}

# The centred pause menu's key line, at screen row 12, columns 19 to 36.
installed_menu_line() {
  e2e_text | sed -n 12p | perl -CS -ne 'print substr($_, 18, 18)'
}

installed_open_menu() {
  e2e_keys x
  e2e_wait_until '[ "$(installed_menu_line)" = "║g=Graph zeichnen║" ]' 10
}

installed_braille_colours() {
  e2e_cells | perl -CS -ane 'print "$F[3]\n" if $F[2] =~ /^[\x{2801}-\x{28FF}]$/' | sort -u |
    tr '\n' ' '
}

run_installed_from_empty() {
  local prefix=$1
  E2E_BIN="$prefix/bin/grumbolt"
  rm -rf "$E2E_TMP/run" && mkdir "$E2E_TMP/run"
  e2e_start_shell
  e2e_start_run --seed 3
  e2e_wait_until "e2e_field_ok 2>/dev/null" 5
  sleep 0.5  # a few samples of history for the plot

  installed_open_menu
  e2e_keys l
  e2e_wait_until "e2e_row 1 | grep -qF '╔════════Readme.txt'" 10
  e2e_text | grep -q 'Wiesensimulator' || e2e_fail "the readme box does not show the readme"
  e2e_text | grep -q 'nicht gefunden' && e2e_fail "readme.txt was not found"
  # A key closes the viewer, and the run goes on.
  e2e_keys q
  e2e_wait_until "e2e_field_ok 2>/dev/null" 5
  installed_open_menu
  e2e_keys g
  e2e_wait_until '[ "$(installed_braille_colours)" = "31 32 34 " ]' 10
  e2e_text | grep -q 'Fehler' && e2e_fail "the plot reported an error"
  e2e_keys q
  e2e_wait_until '[ "$(installed_menu_line)" = "║g=Graph zeichnen║" ]' 10
  e2e_keys Escape
  e2e_expect_exit 0
  e2e_expect_clean_terminal
  [ -z "$(ls -A "$E2E_TMP/run")" ] || e2e_fail "the program wrote into its directory: $(ls -A "$E2E_TMP/run")"
  e2e_tmux kill-server
}
