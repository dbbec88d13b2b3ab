# SPDX-License-Identifier: MIT
# The normal end, from each place the user can ask for it: status 0, the terminal as
# before, and the closing line left on the normal screen above the shell's prompt,
# followed only by the seed line of each run.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_shell

closing="t h e   G R U M B O L T   c o n t i n u e s . . ."

# where | runs | how to get there after the start
cases="first prompt|1|e2e_wait_for_text 'Millisekunden' 10
Go! prompt|1|e2e_dialog_to_go
pause menu during a run|1|e2e_dialog_to_go; e2e_keys Enter; e2e_wait_until 'e2e_field_ok 2>/dev/null' 5; e2e_keys x; e2e_wait_for_text 'Runde' 5
new run's dialog after r|2|e2e_dialog_to_go; e2e_keys Enter; e2e_wait_until 'e2e_field_ok 2>/dev/null' 5; e2e_keys x; e2e_wait_for_text 'Runde' 5; e2e_keys r; e2e_wait_for_text 'Millisekunden' 5"

while IFS='|' read -r where runs steps; do
  e2e_run clear
  e2e_wait_until "[ \"\$(e2e_text | grep -c .)\" -le 1 ]" 5
  e2e_start_program
  eval "$steps"
  e2e_keys Escape
  e2e_expect_exit 0
  e2e_expect_clean_terminal
  e2e_wait_for_text "$closing" 5
  # The command line, the closing line, a seed line per run, the next prompt: nothing
  # of the program's screens.
  e2e_wait_until "e2e_text | grep -v '^\$' | tail -1 | grep -q '^\\$'" 5
  screen=$(e2e_text | grep -v '^$')
  e2e_expect_eq "the line above the seed lines after the end at the $where" "$closing" \
    "$(tail -$((runs + 2)) <<<"$screen" | head -1)"
  seeds=$(tail -$((runs + 1)) <<<"$screen" | head -"$runs" | sed 's/[0-9][0-9]*$/N/')
  e2e_expect_eq "the seed lines after the end at the $where" \
    "$(for ((k = 1; k <= runs; k++)); do echo "Lauf $k: --seed N"; done)" "$seeds"
  if grep -q 'Runde\|Millisekunden' <<<"$screen"; then
    e2e_fail "the program's screen is left on the normal screen after the end at the $where"
  fi
done <<<"$cases"
e2e_pass
