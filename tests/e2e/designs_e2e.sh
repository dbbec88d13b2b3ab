# SPDX-License-Identifier: MIT
# Designs, shares and left-out combinations through the program itself: a design on
# standard input runs its points in order, a refused line ends with status 2 before
# anything runs, --skip-infeasible names what it leaves out, and the statistics go
# to standard output.
source "$(dirname "$0")/lib.sh"
e2e_init_without_tmux "$@"
t=$E2E_TMP

printf 'width,foxes,runs\n10,5%%,2\n20,,1\n' |
  "$E2E_BIN" --batch --seed 9 --design - --rounds 30 --every 10 --summary - >"$t/summary" 2>"$t/err" ||
  e2e_fail "the design failed: $(cat "$t/err")"
e2e_expect_eq "the design's runs, settings and seeds" "1,9,10,25,63,62,12
2,10,10,25,63,62,12
3,11,20,25,126,124,50" "$(tail -n +2 "$t/summary" | cut -d, -f1-7)"

printf 'width,height\n10,10\n80,25\n' >"$t/design.csv"
"$E2E_BIN" --batch --design "$t/design.csv" >"$t/out" 2>"$t/err"
e2e_expect_eq "exit status of a refused line" 2 "$?"
grep -qF "Zeile 3: --height braucht eine Zahl von 1 bis 24 (bei --width 80), nicht 25" "$t/err" ||
  e2e_fail "the refused line: $(cat "$t/err")"
[ -s "$t/out" ] && e2e_fail "rows before the refusal: $(head -2 "$t/out")"
"$E2E_BIN" --batch --design "$t/none.csv" 2>"$t/err"
e2e_expect_eq "exit status of a missing design" 1 "$?"

"$E2E_BIN" --batch --seed 3 --skip-infeasible --width 1,10 --height 1 --foxes 3 --rounds 0 \
  --summary - >"$t/summary" 2>"$t/err" || e2e_fail "the sweep failed: $(cat "$t/err")"
e2e_expect_eq "what was left out" "grumbolt: ausgelassen: --width 1 --height 1 --foxes 3 (--foxes braucht eine Zahl von 0 bis 0 (bei --width 1 --height 1 --grass 1 --rabbits 0), nicht 3)
Lauf 1: --seed 3" "$(cat "$t/err")"
e2e_expect_eq "the runs kept" "1,3,10,1,3,2,3" "$(tail -n +2 "$t/summary" | cut -d, -f1-7)"

"$E2E_BIN" --batch --seed 3 --width 8 --height 4 --runs 3 --rounds 16 --every 8 --stats - \
  >"$t/stats" 2>/dev/null || e2e_fail "the statistics failed"
e2e_expect_eq "the statistics' rounds and runs" "combination,round,runs
1,0,3
1,8,3
1,16,3" "$(cut -d, -f1,7,8 "$t/stats")"
e2e_pass
