# SPDX-License-Identifier: MIT
# Sweeps in a terminal: the progress line of a sweep on four jobs, cut to a narrow
# pane and erased at the end; SIGTERM ending a sweep with its runs' rows in run
# order and their summaries; a sweep going on while the terminal's output is
# stopped; four programs on one terminal with one progress line. Every wait is for
# a state (long sweeps that the test ends), so that a fast build passes as a slow one.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_shell 40 25
t=$E2E_TMP

# The pane's lines that hold the progress line.
progress_lines() { e2e_text | grep -c 'Läufen fertig' || true; }

e2e_run clear
e2e_start_program_redirected "2>'$t/err'" --batch --seed 5 --jobs 4 --runs 8 \
  --width 20,40 --rounds 1000000000000 --every 1000 --csv "$t/rows.csv" --summary "$t/summary.csv"
# stderr goes to a file here: no progress line, the seed lines at the end.
e2e_wait_until "[ \$(wc -l <'$t/rows.csv') -gt 100 ]" 10
kill -TERM "$(e2e_pid)"
e2e_expect_exit 143
e2e_expect_eq "the seed lines of the runs under way" "Lauf 1: --seed 5
Lauf 2: --seed 6
Lauf 3: --seed 7
Lauf 4: --seed 8" "$(cat "$t/err")"
# The rows in run order, each run's rows in round order, every run summarised as
# ended by the signal after the round of its last row.
awk -F, 'NR == 1 { next } NR > 2 && ($1 < run || ($1 == run && $8 <= round)) { bad = NR } { run = $1; round = $8 }
         END { exit bad ? 1 : 0 }' "$t/rows.csv" || e2e_fail "rows out of order in $t/rows.csv"
e2e_expect_eq "the summaries' runs and ends" "1 signal
2 signal
3 signal
4 signal" "$(awk -F, 'NR > 1 { print $1, $9 }' "$t/summary.csv")"
for run in 1 2 3 4; do
  last=$(awk -F, -v run=$run '$1 == run { round = $8 } END { print round }' "$t/rows.csv")
  e2e_expect_eq "the rounds of run $run" "$last" \
    "$(awk -F, -v run=$run '$1 == run { print $8 }' "$t/summary.csv")"
done

# On the terminal: the line cut to the pane's 40 columns, never wrapped, and gone at
# the end.
e2e_run clear
e2e_start_program --batch --seed 5 --jobs 4 --runs 8 --rounds 1000000000000 --csv /dev/null
e2e_wait_for_text "Läufen fertig:   0 %, " 10
sleep 0.3
e2e_expect_eq "pane lines holding the progress line" 1 "$(progress_lines)"
line=$(e2e_text | grep 'Läufen fertig')
[ "${#line}" -le 39 ] || e2e_fail "the progress line is ${#line} columns wide: $line"
kill -INT "$(e2e_pid)"
e2e_expect_exit 130
e2e_wait_for_text "Lauf 4: --seed 8" 5
e2e_expect_eq "pane lines holding the progress line after the end" 0 "$(progress_lines)"

# The terminal's output stopped (Ctrl-S): the line is skipped while the terminal
# takes nothing, and the sweep goes on, its file growing; after Ctrl-Q the line is
# drawn again.
pane_tty=$(e2e_format '#{pane_tty}')
# Whether the pane's terminal holds a write back (its output stopped); where it takes
# it, the write is a blank after the line.
output_stopped() { ! timeout 0.2 sh -c "printf ' ' >'$pane_tty'"; }
e2e_run "clear; stty ixon"
e2e_start_program --batch --seed 5 --jobs 2 --runs 4 --rounds 1000000000000 --every 1000 \
  --csv "$t/stopped.csv"
e2e_wait_for_text "Läufen fertig:   0 %, " 10
e2e_keys C-s
e2e_wait_until output_stopped 10
size=$(stat -c %s "$t/stopped.csv")
e2e_wait_until "[ \$(stat -c %s '$t/stopped.csv') -gt $size ]" 10
line=$(e2e_text | grep 'Läufen fertig')
e2e_keys C-q
e2e_wait_until '[ "$(e2e_text | grep "Läufen fertig")" != "$line" ]' 10
e2e_expect_eq "pane lines holding the progress line after Ctrl-Q" 1 "$(progress_lines)"
kill -INT "$(e2e_pid)"
e2e_expect_exit 130

# Four programs, the parts of one long sweep, on one terminal: one line at a time,
# never two mixed, as the drawing passes from one program to the next. The one that
# holds the lock on the terminal (and draws) is ended each time, and another takes
# over.
e2e_resize 80 25
e2e_run clear
long="--seed 9 --runs 8 --rounds 1000000000000 --every 100000"
# In a subshell, without job control: the shell's notice of a job's end would follow
# the line of the program drawing then and leave a copy of it.
e2e_run "(for i in 1 2 3 4; do '$E2E_BIN' --batch $long --jobs 1 --part \$i/4 --csv /dev/null & echo \$! >>'$t/pids'; done; wait); clear; echo all-\"\"done"
e2e_wait_until "[ -s '$t/pids' ] && [ \$(wc -l <'$t/pids') = 4 ]" 10
# The process of the four that holds the lock (whose pid /proc/locks names).
holder() { awk '$2 == "FLOCK" { print $5 }' /proc/locks | grep -Fxf "$t/pids" | head -1; }
well_formed='^[0-9] von 2 Läufen fertig: +[0-9]+ %, [0-9.]+ Mio\. Runden/s(, noch [0-9:]+)? *$'
for _ in 1 2 3 4; do
  e2e_wait_until '[ -n "$(holder)" ] && [ "$(progress_lines)" = 1 ]' 10
  for _ in 1 2 3 4 5; do
    e2e_expect_eq "pane lines holding a progress line" 1 "$(progress_lines)"
    e2e_text | grep 'Läufen fertig' | grep -Eq "$well_formed" ||
      e2e_fail "a mixed progress line: $(e2e_text | grep 'Läufen fertig')"
    sleep 0.1
  done
  pid=$(holder)
  kill -TERM "$pid"
  e2e_wait_until "! kill -0 $pid 2>/dev/null" 10
  grep -vx "$pid" "$t/pids" >"$t/pids.left" || true
  mv "$t/pids.left" "$t/pids"
done
e2e_wait_for_text "all-done" 30

# The four parts of a short sweep side by side on the terminal, each with its rows:
# joined they are the whole sweep.
e2e_run clear
sweep="--seed 9 --runs 8 --rounds 40000000 --every 100000"
e2e_run "for i in 1 2 3 4; do '$E2E_BIN' --batch $sweep --jobs 1 --part \$i/4 --csv '$t/part'\$i & done; wait; clear; echo all-\"\"done"
e2e_wait_for_text "all-done" 60
# shellcheck disable=SC2086  # the sweep's options are meant to split
"$E2E_BIN" --batch $sweep 2>/dev/null >"$t/whole.csv"
"$E2E_BIN" --join "$t/part1" "$t/part2" "$t/part3" "$t/part4" | cmp -s - "$t/whole.csv" ||
  e2e_fail "the four parts joined are not the whole sweep"
e2e_pass
