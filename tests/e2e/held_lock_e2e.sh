# SPDX-License-Identifier: MIT
# A CSV file whose lock another program holds, as a stopped or hostile writer would:
# the batch and the interactive program go on without waiting for it (at delay 0 a
# key still opens the pause menu), an ending signal ends either within the bound with
# the file ending in a whole row, and the rows held meanwhile follow once the lock is
# let go, the same rows as a batch that never met the lock.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v python3 >/dev/null || e2e_skip "python3 is needed to hold a file's record lock"
t=$E2E_TMP
bin=$E2E_BIN
# Generous: the bound is 0.1 s, the build under test may be a sanitizer's on a busy machine.
limit_ms=3000
source "$(dirname "$0")/rows.sh"

# hold FILE: another process takes FILE's record lock, the program's kind, waiting
# for it as long as the program holds it, and keeps it until `release FILE`.
holder=
hold() {
  rm -f "$1.held" "$1.release"
  python3 -c '
import fcntl, os, sys, time
f = open(sys.argv[1], "a")
fcntl.lockf(f, fcntl.LOCK_EX)
open(sys.argv[1] + ".held", "w").close()
while not os.path.exists(sys.argv[1] + ".release"):
    time.sleep(0.01)
' "$1" &
  holder=$!
  e2e_wait_until "[ -e '$1.held' ]" 10
}
release() {
  touch "$1.release"
  wait "$holder"
  holder=
}
e2e_on_exit() { [ -n "$holder" ] && kill "$holder" 2>/dev/null; }

# Waits for the end of the background job PID (gone, or a zombie not reaped yet) and
# sets got to its status and took to the milliseconds since SENT. One that waits on
# the lock still after ten seconds fails the script, killed, the lock let go.
end_of() {
  if ! e2e_poll "! ps -o stat= -p $1 | grep -qv '^Z'" 10; then
    kill -KILL "$1"
    e2e_fail "the program still waits ten seconds after the signal"
  fi
  took=$(($(e2e_now_ms) - $2))
  wait "$1"
  got=$?
}

# The file is what a batch with the same seed writes up to the round of its last row.
same_as_batch() {
  local last
  last=$(tail -1 "$1" | cut -d, -f8)
  "$bin" --batch --seed "$2" --every "$3" --rounds "$last" >"$t/again.csv" 2>/dev/null
  cmp -s "$1" "$t/again.csv"
}

# -- A batch whose file is locked before it starts, each ending signal: early, in the
# wait at the opening, and late, with the rows going on meanwhile. 128 + n within the
# bound, the seed line, and whole rows of this very batch in the file.
while read -r signal status delay; do
  csv=$t/held.$signal.$delay.csv
  : >"$csv"
  hold "$csv"
  "${with_default_signals[@]}" "$bin" --batch --seed 9 --every 1 --rounds 1000000000 --csv "$csv" \
    2>"$t/err" &
  pid=$!
  # The delay counts from the file's opening, when the program's handlers are in
  # place: a signal before them would end it by the signal's own default action, as
  # a loaded machine's slow start showed.
  e2e_wait_until "ls -l /proc/$pid/fd 2>/dev/null | grep -qF -- '$csv'" 10
  sleep "$delay"
  sent=$(e2e_now_ms)
  kill -s "$signal" "$pid"
  end_of "$pid" "$sent"
  release "$csv"
  e2e_expect_eq "exit status after SIG$signal with the lock held ($delay s)" "$status" "$got"
  [ "$took" -le "$limit_ms" ] || e2e_fail "SIG$signal with the lock held took $took ms"
  e2e_expect_eq "stderr after SIG$signal with the lock held" "Lauf 1: --seed 9" "$(cat "$t/err")"
  ends_with_line_end "$csv" || e2e_fail "a cut row after SIG$signal: $(tail -c 40 "$csv")"
  [ ! -s "$csv" ] || same_as_batch "$csv" 9 1 || e2e_fail "rows of another batch after SIG$signal"
done <<<"TERM 143 0.5
INT 130 0.5
HUP 129 3
QUIT 131 3"

# -- The lock taken while the batch writes: the signal still ends it within the bound,
# and the file holds whole rows, those of the batch.
csv=$t/midway.csv
"$bin" --batch --seed 11 --every 1 --rounds 1000000000 --csv "$csv" 2>"$t/err" &
pid=$!
e2e_wait_until "[ -s '$csv' ] && [ \$(wc -c <'$csv') -gt 100000 ]" 10
hold "$csv"
sleep 0.5
sent=$(e2e_now_ms)
kill -TERM "$pid"
end_of "$pid" "$sent"
release "$csv"
e2e_expect_eq "exit status after SIGTERM with the lock taken midway" 143 "$got"
[ "$took" -le "$limit_ms" ] || e2e_fail "SIGTERM with the lock taken midway took $took ms"
[ -z "$(torn_lines "$csv")" ] || e2e_fail "torn lines with the lock taken midway: $(torn_lines "$csv")"
ends_with_line_end "$csv" || e2e_fail "a cut row with the lock taken midway"
same_as_batch "$csv" 11 1 || e2e_fail "the rows with the lock taken midway are not the batch's"

# -- Held, then let go, no signal: the batch ends normally with every row.
csv=$t/released.csv
: >"$csv"
hold "$csv"
"$bin" --batch --seed 12 --rounds 300000 --every 10 --csv "$csv" 2>/dev/null &
pid=$!
sleep 1
release "$csv"
wait "$pid"
e2e_expect_eq "exit status with the lock let go" 0 "$?"
"$bin" --batch --seed 12 --rounds 300000 --every 10 >"$t/fresh.csv" 2>/dev/null
cmp -s "$csv" "$t/fresh.csv" || e2e_fail "the rows after the lock was let go differ from a batch's"

# -- Interactive at delay 0 on a locked file: the run goes on and a key opens the pause
# menu; Ctrl-C ends the program within the bound, the terminal given back.
e2e_start_shell
csv=$t/interactive.csv
: >"$csv"
hold "$csv"
e2e_start_program_redirected "2>'$t/err'" --seed 5 --csv "$csv"
e2e_dialog_to_go 0
e2e_keys Enter
e2e_wait_until "e2e_field_ok 2>/dev/null" 10
e2e_keys Space
e2e_wait_for_eq "the pause menu's bottom line with the lock held" '╚════════════════╝' e2e_row 15 19 36
pid=$(e2e_pid)
sent=$(e2e_now_ms)
e2e_keys C-c
e2e_poll "! ps -o stat= -p $pid | grep -qv '^Z'" 10 || e2e_fail "Ctrl-C with the lock held did not end the program"
took=$(($(e2e_now_ms) - sent))
e2e_expect_exit 130
[ "$took" -le "$limit_ms" ] || e2e_fail "Ctrl-C with the lock held took $took ms"
e2e_expect_clean_terminal
e2e_expect_eq "stderr after Ctrl-C with the lock held" "Lauf 1: --seed 5" "$(cat "$t/err")"
release "$csv"
ends_with_line_end "$csv" || e2e_fail "a cut row after Ctrl-C with the lock held"
[ ! -s "$csv" ] || same_as_batch "$csv" 5 1500 || e2e_fail "the interactive rows are not the batch's"

# -- Interactive, the lock let go during the run: the rows held come, then the later ones;
# after Esc the file is the batch's up to its last row.
e2e_run clear
csv=$t/let-go.csv
: >"$csv"
hold "$csv"
e2e_start_program_redirected "2>'$t/err'" --seed 6 --csv "$csv"
e2e_dialog_to_go 0
e2e_keys Enter
e2e_wait_until "e2e_field_ok 2>/dev/null" 10
release "$csv"
e2e_wait_until "[ \$(grep -c '^1,' '$csv') -ge 3 ]" 10
e2e_keys Escape
e2e_expect_exit 0
e2e_expect_clean_terminal
same_as_batch "$csv" 6 1500 || e2e_fail "the rows after the lock was let go are not the batch's"
e2e_pass
