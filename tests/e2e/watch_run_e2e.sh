# SPDX-License-Identifier: MIT
# Watching run k of a sweep: its settings and seed from the summary, given as
# options, become the dialog's defaults; Enter at every prompt starts the run, and
# its rows equal the batch's rows of run k (all but the run's number). Then the
# plain progress lines of a batch whose standard error is a log file, and a summary
# to a file that sends no rows to standard output.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_shell
t=$E2E_TMP

sweep=(--batch --seed 100 --width 10,20 --height 8 --foxes 3,6 --runs 2 --every 50)
"$E2E_BIN" "${sweep[@]}" --rounds 2000 --summary "$t/summary.csv" >"$t/out" 2>/dev/null ||
  e2e_fail "the sweep failed"
[ -s "$t/out" ] && e2e_fail "a summary to a file sent rows to standard output: $(head -2 "$t/out")"
k=6
# run,seed,width,height,start_grass,start_rabbits,start_foxes
IFS=, read -r run seed width height grass rabbits foxes _ < <(awk -F, -v k=$k '$1 == k' "$t/summary.csv")
e2e_expect_eq "the summary's run" "$k" "$run"
e2e_expect_eq "run $k's settings" "20 8 41 39 3" "$width $height $grass $rabbits $foxes"

csv=$t/watched.csv
e2e_start_program_redirected "2>'$t/err'" --seed "$seed" --width "$width" --height "$height" \
  --grass "$grass" --rabbits "$rabbits" --foxes "$foxes" --csv "$csv" --every 50
e2e_wait_for_text 'Millisekunden' 10
e2e_keys Enter
for prompt in "sein(1-80, auto=$width)?" "hoch(1-25, auto=$height)?" \
  "Graswuchs(0-159, auto=$grass)?" "Kaninchen(0-119, auto=$rabbits)?" \
  "Füchse(0-80, auto=$foxes)..."; do
  e2e_wait_for_text "$prompt" 10
  e2e_keys Enter
done
e2e_wait_for_text 'Go!' 10
e2e_keys Enter
e2e_wait_until "[ \$(grep -c '^1,' '$csv') -ge 6 ]" 20
e2e_keys Escape
e2e_expect_exit 0
e2e_expect_clean_terminal
last=$(awk -F, '$1 == 1 { round = $8 } END { print round }' "$csv")
"$E2E_BIN" "${sweep[@]}" --rounds "$last" --csv "$t/batch.csv" 2>/dev/null
# The run's number aside (1 in the session, k in the sweep), the same rows.
awk -F, -v k=$k '$1 == k' "$t/batch.csv" | cut -d, -f2- >"$t/batch.run"
grep '^1,' "$csv" | cut -d, -f2- >"$t/watched.run"
[ "$(wc -l <"$t/watched.run")" -ge 6 ] || e2e_fail "too few rows watched"
cmp -s "$t/watched.run" "$t/batch.run" ||
  e2e_fail "run $k watched differs from the batch's: $(diff "$t/watched.run" "$t/batch.run" | head -4)"

# Without the options the dialog offers its own defaults.
e2e_run clear
e2e_start_program_redirected "2>/dev/null" --seed 5
e2e_wait_for_text 'Millisekunden' 10
e2e_keys Enter
e2e_wait_for_text 'Wie breit soll das Feld sein(1-80, auto=60)?' 10
e2e_keys Escape
e2e_expect_exit 0

# Standard error a log file: --progress writes plain lines, the last at the end.
"$E2E_BIN" "${sweep[@]}" --rounds 200 --summary /dev/null --progress 2>"$t/log"
grep -q $'\r' "$t/log" && e2e_fail "the log holds a carriage return"
grep -qx 'grumbolt: 8 von 8 Läufen fertig: 100 %, .* Runden/s, noch 0:00:00' "$t/log" ||
  e2e_fail "no closing progress line: $(cat "$t/log")"
"$E2E_BIN" "${sweep[@]}" --rounds 200 --summary /dev/null 2>"$t/log.plain"
grep -q 'fertig' "$t/log.plain" && e2e_fail "progress without --progress: $(cat "$t/log.plain")"
e2e_pass
