# SPDX-License-Identifier: MIT
# Each signal that ends the program, with its exit status and a clean terminal after;
# crashes die by their signal after the emergency restore; a killed pane ends it.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_shell

# signal, exit status as the shell reports it, where the program is: in a run, or
# waiting for a key at the first prompt
cases="INT 130 run
TERM 143 run
HUP 129 run
QUIT 131 run
INT 130 prompt
TERM 143 prompt
SEGV 139 run
BUS 135 run
FPE 136 run
ILL 132 run
ABRT 134 run
SEGV 139 prompt"

while read -r signal status where; do
  if [ "$where" = run ]; then
    e2e_start_run
    e2e_wait_until "e2e_field_ok 2>/dev/null" 5
  else
    e2e_start_program
    e2e_wait_for_text "Millisekunden" 10
  fi
  kill -s "$signal" "$(e2e_pid)"
  e2e_expect_exit "$status"
  e2e_expect_clean_terminal
  e2e_run clear
done <<<"$cases"

# The pane goes away (its window closed): the program ends within a second or two.
# A sanitizer's build checks for leaks at its exit by stopping itself under a tracer;
# the continue that comes with the hang-up can come just then and cancel that stop,
# and the check then spins for ever. Leaks are checked by every other case; this one
# checks the end.
e2e_run "export ASAN_OPTIONS=\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}detect_leaks=0"
e2e_start_run
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
pid=$(e2e_pid)
e2e_tmux kill-pane -t main
# Gone, or ended and waiting to be reaped by a parent that is gone too.
e2e_wait_until "! ps -o stat= -p $pid | grep -qv '^Z'" 2
e2e_pass
