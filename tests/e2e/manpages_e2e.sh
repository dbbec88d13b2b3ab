# SPDX-License-Identifier: MIT
# The manual pages, English and German: groff and man read them without a warning,
# each has its examples (a run with a seed, a batch to CSV, a sweep, a plot), each
# names every option the help lists, and, installed, `man grumbolt` shows the one
# and `man -L de grumbolt` the other.
source "$(dirname "$0")/lib.sh"
e2e_init_without_tmux "$@"
source "$(dirname "$0")/install_lib.sh"
for tool in groff man col; do command -v "$tool" >/dev/null || e2e_skip "$tool is needed"; done

options=$("$E2E_BIN" --help |
  perl -ne 'print "$1\n" while /(?:^|[ ,(])(-[a-z]|--[a-z][a-z-]*)(?=[ ,=)A-Z]|$)/g' | sort -u)
[ -n "$options" ] || e2e_fail "no option found in the help"

# page LANGUAGE-FILE EXAMPLES-HEADING
check_page() {
  local page="$E2E_SRC/$1" heading=$2 out option examples
  [ -f "$page" ] || e2e_fail "no manual page $1"
  out=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$out" ] || e2e_fail "groff -man -ww -z $1:
$out"
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$out" ] || e2e_fail "man --warnings $1:
$out"
  # The page as a reader sees it: the command lines of the examples section, those
  # set in from its text, continued lines joined.
  examples=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | col -bx |
    sed -n "/^$heading\$/,/^[^ ]/p" | grep -E '^ {10}' | sed -E 's/^ +//' |
    perl -pe 's/\\\n/ /')
  for example in '^grumbolt --seed [0-9]+$' '^grumbolt --batch .*--csv [a-z]+\.csv$' \
    '^grumbolt --batch .*--foxes [0-9]+:[0-9]+:[0-9]+ --runs [0-9]+ +--summary -' \
    '^gnuplot .*<<'; do
    grep -qE -- "$example" <<<"$examples" || e2e_fail "$1: no example matching '$example' under $heading"
  done
  for option in $options; do
    grep -qF -- "${option//-/\\-}" "$page" || e2e_fail "$1 does not name $option"
  done
}
check_page doc/grumbolt.1 EXAMPLES
check_page doc/de/grumbolt.1 BEISPIELE

# Installed, the reader finds each page by language, in section 1.
install_into "$E2E_TMP/prefix"
export MANPATH="$E2E_TMP/prefix/share/man" MANWIDTH=80
[ "$(man -w grumbolt)" = "$E2E_TMP/prefix/share/man/man1/grumbolt.1.gz" ] ||
  e2e_fail "man -w grumbolt: $(man -w grumbolt 2>&1)"
[ "$(man -L de -w grumbolt)" = "$E2E_TMP/prefix/share/man/de/man1/grumbolt.1.gz" ] ||
  e2e_fail "man -L de -w grumbolt: $(man -L de -w grumbolt 2>&1)"
man -L de grumbolt 2>/dev/null | col -bx | grep -q '^BEISPIELE$' ||
  e2e_fail "man -L de grumbolt does not show the German page"
LC_ALL=C.UTF-8 man 1 grumbolt 2>/dev/null | col -bx | grep -q '^EXAMPLES$' ||
  e2e_fail "man 1 grumbolt does not show the English page"
e2e_pass
