# SPDX-License-Identifier: MIT
# The program on a terminal that stops taking output, and on a named pipe nobody
# reads: an ending signal still ends it within the bound, with the terminal given back
# as far as it takes it. Two signals in a row finish the way out with the status of
# the first, and so does the terminal's going away all at once. --csv naming the
# program's own terminal is refused. A paste of 5000 keys
# holds off an Esc typed after it by at most fifteen keys. The largest values the
# options allow, with the progress line shown.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_shell
t=$E2E_TMP
# Generous: the bound is 0.1 s, the build under test may be a sanitizer's on a busy machine.
limit_ms=3000

# Output flow on the pane's terminal stopped or started, as Ctrl-S and Ctrl-Q do with
# flow control: a stopped terminal takes no byte, every write to it waits.
pane_flow() {
  perl -MPOSIX -MFcntl -e '
    sysopen(my $tty, $ARGV[0], O_RDWR | O_NOCTTY) or die "open $ARGV[0]: $!";
    POSIX::tcflow(fileno($tty), $ARGV[1] eq "off" ? POSIX::TCOOFF : POSIX::TCOON) or die "tcflow: $!"
  ' "$(e2e_format '#{pane_tty}')" "$1"
}
# Waits until process PID has ended (gone, or a zombie its parent has not reaped
# yet: a shell on a stopped terminal waits to set the terminal up again) and prints
# the milliseconds since SENT.
ms_to_end() {
  if e2e_poll "! ps -o stat= -p $1 | grep -qv '^Z'" 10; then
    echo $(($(e2e_now_ms) - $2))
  else
    echo "more than 10000"
  fi
}
# Whether process PID waits in the kernel in a write (to a terminal or a pipe).
in_write() { grep -Eq 'write|wait_woken' "/proc/$1/wchan" 2>/dev/null; }

# -- A terminal that stops taking output while the field is drawn, then SIGTERM.
e2e_start_run
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
pid=$(e2e_pid)
pane_flow off
e2e_poll "in_write $pid" 5 || true  # held in a frame's write (where the kernel names the wait)
sent=$(e2e_now_ms)
kill -TERM "$pid"
took=$(ms_to_end "$pid" "$sent")
pane_flow on
e2e_expect_exit 143
[ "$took" -le "$limit_ms" ] 2>/dev/null || e2e_fail "SIGTERM on a terminal that takes nothing took $took ms"
e2e_expect_eq "stty -g after the end" "$(cat "$t/stty.before")" "$(cat "$t/stty.after")"
# What the terminal did not take is lost: put its screen right for the next case.
e2e_run "tput rmcup; clear"

# -- An interactive --csv to a named pipe that is never read, then SIGTERM.
mkfifo "$t/fifo"
sleep 60 <"$t/fifo" &  # holds the reading end open and reads nothing
reader=$!
e2e_start_program_redirected "2>'$t/err.fifo'" --seed 3 --csv "$t/fifo" --every 1
e2e_dialog_to_go
e2e_keys Enter
pid=$(e2e_pid)
e2e_poll "in_write $pid" 5 || true  # held in a write of rows (where the kernel names the wait)
sent=$(e2e_now_ms)
kill -TERM "$pid"
took=$(ms_to_end "$pid" "$sent")
kill "$reader"
e2e_expect_exit 143
[ "$took" -le "$limit_ms" ] 2>/dev/null || e2e_fail "SIGTERM with a named pipe never read took $took ms"
e2e_expect_clean_terminal
e2e_expect_eq "stderr with a named pipe never read" "Lauf 1: --seed 3" "$(cat "$t/err.fifo")"

# -- Two signals about a millisecond apart: the rows due and the seed line every time,
# the status of the first.
for trial in 1 2 3 4 5; do
  csv=$t/two.$trial.csv
  e2e_run clear
  e2e_start_program_redirected "2>'$t/err.two'" --seed "$trial" --csv "$csv" --every 200
  e2e_dialog_to_go
  e2e_keys Enter
  e2e_wait_until "[ \$(grep -c '^1,' '$csv' 2>/dev/null) -ge 3 ]" 10
  e2e_two_signals "$(e2e_pid)" TERM INT
  e2e_expect_exit 143
  e2e_expect_clean_terminal
  e2e_expect_eq "stderr after two signals (trial $trial)" "Lauf 1: --seed $trial" "$(cat "$t/err.two")"
  last=$(tail -1 "$csv" | cut -d, -f8)
  "$E2E_BIN" --batch --seed "$trial" --every 200 --rounds "$last" >"$t/again.csv" 2>/dev/null
  cmp -s "$csv" "$t/again.csv" || e2e_fail "the rows after two signals (trial $trial): $(tail -c 60 "$csv")"
done

# -- --csv naming the program's own terminal, in any spelling: refused as --csv - is.
e2e_run "clear; tty >'$t/tty'"
e2e_wait_until "[ -s '$t/tty' ]" 5
for path in /dev/tty "$(cat "$t/tty")" /dev/stdout /proc/self/fd/0; do
  e2e_start_program_redirected "2>'$t/err.tty'" --csv "$path"
  e2e_expect_exit 2
  grep -qF -- "--csv \"$path\" (das Terminal des Programms) gibt es nur mit --batch" "$t/err.tty" ||
    e2e_fail "stderr for --csv $path: $(cat "$t/err.tty")"
done

# -- A paste of 5000 keys at delay 20, then Esc: the Esc ends the program after at
# most fifteen of them (each key opens the pause menu or goes on from it).
e2e_run clear
e2e_start_program
e2e_dialog_to_go 20
e2e_keys Enter
e2e_wait_for_text "Runde" 5
e2e_tmux send-keys -t main -l "$(printf 'x%.0s' $(seq 1 5000))"
e2e_keys Escape
sent=$(e2e_now_ms)
took=$(ms_to_end "$(e2e_pid)" "$sent")
e2e_expect_exit 0
[ "$took" -le 5000 ] 2>/dev/null || e2e_fail "an Esc after a paste of 5000 keys acted after $took ms"

# -- The largest values the options allow, the progress line on the pane: no count
# overflows (a sanitizer's build stops at the first report), the time left is told.
e2e_run clear
e2e_start_program --batch --seed 1 --rounds 1000000000000000 --runs 1000000 \
  --every 1000000000000 --csv "$t/largest.csv"
e2e_wait_for_text "0 von 1000000 Läufen fertig:" 10
e2e_wait_for_text ":59:59" 10  # more time left than the line tells: its longest
kill -TERM "$(e2e_pid)"
e2e_expect_exit 143
e2e_has_text "runtime error" && e2e_fail "a sanitizer's report"

# -- The whole terminal going away at once (tmux kill-server: a hang-up, the terminal
# closed, perhaps further signals): the seed line and every due row, every time.
for trial in 1 2 3 4; do
  csv=$t/killed.$trial.csv
  e2e_run clear
  e2e_start_program_redirected "2>'$t/err.killed'" --seed "$trial" --csv "$csv" --every 150
  e2e_dialog_to_go
  e2e_keys Enter
  e2e_wait_until "[ \$(grep -c '^1,' '$csv' 2>/dev/null) -ge 3 ]" 10
  pid=$(e2e_pid)
  e2e_tmux kill-server
  e2e_wait_until "! ps -o stat= -p $pid | grep -qv '^Z'" 5
  e2e_expect_eq "stderr after the server was killed (trial $trial)" "Lauf 1: --seed $trial" \
    "$(cat "$t/err.killed")"
  last=$(tail -1 "$csv" | cut -d, -f8)
  "$E2E_BIN" --batch --seed "$trial" --every 150 --rounds "$last" >"$t/again.csv" 2>/dev/null
  cmp -s "$csv" "$t/again.csv" || e2e_fail "the rows after the server was killed (trial $trial)"
  e2e_start_shell
done
e2e_pass
