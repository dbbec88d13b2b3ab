# SPDX-License-Identifier: MIT
# The command line and the check for a terminal, each with its exit status.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# arguments | exit status | text expected on stdout or stderr
cases="--help|0|Aufruf: grumbolt [OPTION]...
-h|0|--seed N, --seed=N
--version|0|Grumbolt 2.
--seed|2|--seed braucht einen Wert
--|1|interaktives Terminal
-- --help|2|die Option \"--help\" steht nach \"--\"
--seed x|2|Aufruf: grumbolt
--bogus|2|unbekanntes Argument \"--bogus\"
readme.txt|2|Aufruf: grumbolt"

while IFS='|' read -r arguments status text; do
  # shellcheck disable=SC2086  # the arguments are meant to split
  "$E2E_BIN" $arguments </dev/null >"$E2E_TMP/out" 2>&1
  e2e_expect_eq "exit status of: grumbolt $arguments" "$status" "$?"
  grep -qF -- "$text" "$E2E_TMP/out" || e2e_fail "grumbolt $arguments said: $(cat "$E2E_TMP/out")"
done <<<"$cases"
grep -qF "N + k − 1" <("$E2E_BIN" --help) || e2e_fail "--help does not say how the seed carries"

# Help and version that cannot be written: a full disk, a pipe closed at its other
# end (the reader gone before the program writes). Exit 1 and one line that says so.
for option in --help --version; do
  "$E2E_BIN" "$option" >/dev/full 2>"$E2E_TMP/err"
  e2e_expect_eq "exit status of $option > /dev/full" 1 "$?"
  grep -q "^grumbolt: Ausgabe fehlgeschlagen: " "$E2E_TMP/err" ||
    e2e_fail "$option > /dev/full said: $(cat "$E2E_TMP/err")"
  # The pipe's reading end closed before the program starts, not merely soon after.
  perl -e 'pipe(my $r, my $w) or die "pipe: $!"; close $r;
    open(STDOUT, ">&", $w) or die "dup: $!"; close $w; exec @ARGV or die "exec: $!"' \
    "$E2E_BIN" "$option" 2>"$E2E_TMP/err"
  e2e_expect_eq "exit status of $option into a closed pipe" 1 "$?"
  grep -q "^grumbolt: Ausgabe fehlgeschlagen: " "$E2E_TMP/err" ||
    e2e_fail "$option into a closed pipe said: $(cat "$E2E_TMP/err")"
done

# Standard input not a terminal.
"$E2E_BIN" </dev/null >"$E2E_TMP/out" 2>"$E2E_TMP/err"
e2e_expect_eq "exit status without a terminal" 1 "$?"
e2e_expect_eq "lines on stderr without a terminal" 1 "$(wc -l <"$E2E_TMP/err")"
grep -q "interaktives Terminal" "$E2E_TMP/err" || e2e_fail "stderr: $(cat "$E2E_TMP/err")"
[ -s "$E2E_TMP/out" ] && e2e_fail "stdout without a terminal: $(cat "$E2E_TMP/out")"

# Standard output not a terminal, standard input one: the same, and the terminal untouched.
e2e_start_shell
e2e_run "stty -g >'$E2E_TMP/before'; '$E2E_BIN' >'$E2E_TMP/out' 2>'$E2E_TMP/err'; echo \$? >'$E2E_TMP/st'; stty -g >'$E2E_TMP/after'"
e2e_wait_until "[ -s '$E2E_TMP/after' ]" 5
e2e_expect_eq "exit status with stdout not a terminal" 1 "$(cat "$E2E_TMP/st")"
grep -q "interaktives Terminal" "$E2E_TMP/err" || e2e_fail "stderr: $(cat "$E2E_TMP/err")"
e2e_expect_eq "stty -g" "$(cat "$E2E_TMP/before")" "$(cat "$E2E_TMP/after")"
e2e_expect_eq "flags" "0 1" "$(e2e_flags)"
e2e_pass
