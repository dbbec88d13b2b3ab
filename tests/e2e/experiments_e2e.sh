# SPDX-License-Identifier: MIT
# Experiments: an interactive session with --csv, ended by Esc, SIGTERM and (after "r")
# SIGHUP, leaves in its file exactly the rows a batch with the same seed writes for the
# rounds it ran; the seed lines give a run back; the batch mode's progress line, its
# ending signals and its errors.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_shell
t=$E2E_TMP

rows() { grep -c '^[0-9]' "$1" 2>/dev/null || echo 0; }
# The last round of run RUN in the file.
last_round() { awk -F, -v run="$2" '$1 == run { round = $8 } END { print round }' "$1"; }
same_file() {
  cmp -s "$2" "$3" || e2e_fail "$1: $(diff "$2" "$3" | head -5)"
}

# An interactive run on the defaults with --csv, ended by Esc and by SIGTERM.
for how in Escape TERM; do
  csv=$t/interactive.$how.csv
  e2e_run clear
  e2e_start_program_redirected "2>'$t/err.$how'" --seed 42 --csv "$csv" --every 500
  e2e_dialog_to_go
  e2e_keys Enter
  e2e_wait_until "[ \$(rows '$csv') -ge 5 ]" 10
  if [ "$how" = Escape ]; then
    e2e_keys Escape
    e2e_expect_exit 0
  else
    kill -TERM "$(e2e_pid)"
    e2e_expect_exit 143
  fi
  e2e_expect_clean_terminal
  last=$(last_round "$csv" 1)
  "$E2E_BIN" --batch --seed 42 --every 500 --rounds "$last" >"$t/batch.$how.csv" 2>/dev/null
  same_file "the rows of the session ended by $how and of the batch" "$csv" "$t/batch.$how.csv"
  e2e_expect_eq "stderr after the session ended by $how" "Lauf 1: --seed 42" "$(cat "$t/err.$how")"
done

# Two runs, the first ended by "r", the second by a hang-up; the file is appended to.
csv=$t/interactive.Escape.csv
before=$(cat "$csv")
e2e_run clear
e2e_start_program_redirected "2>'$t/err.r'" --seed 7 --csv "$csv" --every 300
e2e_dialog_to_go
e2e_keys Enter
e2e_wait_until "[ \$(grep -c '^1,7,' '$csv') -ge 4 ]" 10
e2e_keys r
e2e_dialog_to_go
e2e_keys Enter
e2e_wait_until "[ \$(grep -c '^2,8,' '$csv') -ge 4 ]" 10
kill -HUP "$(e2e_pid)"
e2e_expect_exit 129
e2e_expect_eq "the rows before the session" "$before" "$(head -"$(wc -l <<<"$before")" "$csv")"
tail -n +"$(($(wc -l <<<"$before") + 1))" "$csv" >"$t/two-runs.csv"
grep -q '^run' "$t/two-runs.csv" && e2e_fail "the header was written again into a file that has rows"
first=$(last_round "$t/two-runs.csv" 1)
second=$(last_round "$t/two-runs.csv" 2)
"$E2E_BIN" --batch --seed 7 --every 300 --runs 2 --rounds $((first > second ? first : second)) 2>/dev/null |
  awk -F, -v first="$first" -v second="$second" \
    '($1 == 1 && $8 <= first) || ($1 == 2 && $8 <= second)' >"$t/batch.two-runs.csv"
same_file "the rows of two runs and of the batch" "$t/two-runs.csv" "$t/batch.two-runs.csv"
e2e_expect_eq "stderr after two runs" "Lauf 1: --seed 7
Lauf 2: --seed 8" "$(cat "$t/err.r")"

# A clock seed, as the seed line tells it, gives the run back.
e2e_run clear
e2e_start_program_redirected "2>'$t/err.clock'"
e2e_dialog_to_go
e2e_capture >"$t/go.clock"
e2e_keys Escape
e2e_expect_exit 0
grep -qx 'Lauf 1: --seed [0-9]*' "$t/err.clock" || e2e_fail "the seed line: $(cat "$t/err.clock")"
e2e_run clear
e2e_start_program_redirected "2>/dev/null" --seed "$(sed 's/.*--seed //' "$t/err.clock")"
e2e_dialog_to_go
e2e_capture >"$t/go.again"
e2e_keys Escape
e2e_expect_exit 0
same_file "the run seeded as its seed line says" "$t/go.clock" "$t/go.again"

# The batch's progress line on a terminal, erased at the end; SIGINT and SIGTERM end
# it with every row due written.
for signal in INT TERM; do
  e2e_run clear
  csv=$t/stopped.$signal.csv
  e2e_start_program --batch --seed 5 --rounds 1000000000000 --every 1000 --csv "$csv"
  e2e_wait_for_text "0 von 1 Läufen fertig:" 10
  e2e_wait_for_text "Runden/s, noch" 10
  kill -s "$signal" "$(e2e_pid)"
  if [ "$signal" = INT ]; then e2e_expect_exit 130; else e2e_expect_exit 143; fi
  e2e_text | grep -q 'Runden/s' && e2e_fail "the progress line was left: $(e2e_text)"
  e2e_wait_for_text "Lauf 1: --seed 5" 5
  "$E2E_BIN" --batch --seed 5 --every 1000 --rounds "$(last_round "$csv" 1)" 2>"$t/err.batch" |
    cmp -s - "$csv" || e2e_fail "the rows of the batch stopped by SIG$signal differ"
  # Standard error not a terminal: the seed line alone.
  e2e_expect_eq "stderr of a batch" "Lauf 1: --seed 5" "$(cat "$t/err.batch")"
done

# Errors: an option outside its limits or without --batch (status 2), a file that
# cannot be created or written (status 1); nothing reported as a success.
cases="2|--batch --width 80 --height 25|--height braucht eine Zahl von 1 bis 24 (bei --width 80), nicht \"25\"
2|--batch --foxes x|--foxes braucht eine Zahl von 0 bis 750
2|--rounds 5|--rounds gibt es nur mit --batch
2|--batch --every|--every braucht eine Zahl
1|--batch --csv $t/none/rows.csv|grumbolt: die CSV-Datei \"$t/none/rows.csv\" lässt sich nicht öffnen: No such file or directory
1|--batch --csv /dev/full|grumbolt: die CSV-Datei \"/dev/full\" lässt sich nicht schreiben: No space left on device"
while IFS='|' read -r status arguments text; do
  # shellcheck disable=SC2086  # the arguments are meant to split
  "$E2E_BIN" $arguments </dev/null >"$t/out" 2>"$t/err"
  e2e_expect_eq "exit status of: grumbolt $arguments" "$status" "$?"
  grep -qF -- "$text" "$t/err" || e2e_fail "grumbolt $arguments said: $(cat "$t/err")"
  [ -s "$t/out" ] && e2e_fail "grumbolt $arguments wrote to stdout: $(cat "$t/out")"
done <<<"$cases"
[ -e "$t/none" ] && e2e_fail "a directory was created for the CSV file"
for option in --csv --every --batch --width --height --grass --rabbits --foxes --rounds --runs; do
  "$E2E_BIN" --help | grep -q -- "^  $option " || e2e_fail "--help does not explain $option"
done

# An interactive session whose file cannot be created ends before the terminal is
# taken; one whose file cannot be written ends at its first row, with the terminal
# given back.
e2e_run clear
e2e_start_program_redirected "2>'$t/err.none'" --csv "$t/none/rows.csv"
e2e_expect_exit 1
e2e_expect_clean_terminal
e2e_expect_eq "stderr with --csv in a directory that does not exist" \
  "grumbolt: die CSV-Datei \"$t/none/rows.csv\" lässt sich nicht öffnen: No such file or directory" \
  "$(cat "$t/err.none")"
e2e_run clear
e2e_start_program_redirected "2>'$t/err.full'" --csv /dev/full
for prompt in 'Millisekunden' 'breit soll' 'und wie hoch' 'Graswuchs(' 'Wieviele Kaninchen(' \
  'Jetzt noch die F'; do
  e2e_wait_for_text "$prompt" 10
  e2e_keys Enter
done
e2e_expect_exit 1
e2e_expect_clean_terminal
grep -qF 'grumbolt: die CSV-Datei "/dev/full" lässt sich nicht schreiben: ' "$t/err.full" ||
  e2e_fail "stderr with --csv /dev/full: $(cat "$t/err.full")"
e2e_pass
