# SPDX-License-Identifier: MIT
# Esc followed at once by a key, both bytes in one write (as tmux sends them when the
# key follows within its escape-time, and as terminals send Alt with a key): Esc, then
# the key. In the typed delay the Esc clears the line and the key counts; in the
# dialog, the counting-down menu and a run at delay 0 the Esc ends the program.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_shell

closing="t h e   G R U M B O L T   c o n t i n u e s . . ."
separator() { e2e_row 13 19 36; }
wait_for_separator() {
  local want=$1
  e2e_poll '[ "$(separator)" = "$want" ]'
  e2e_expect_eq "the menu's separator row" "$want" "$(separator)"
}
expect_end() {
  e2e_expect_exit 0
  e2e_expect_clean_terminal
  e2e_wait_for_text "$closing" 5
  e2e_run clear
}

# The typed delay: 123, then Esc and 4 in one write, then 5 and Enter: 45.
e2e_start_run
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
e2e_keys z
e2e_wait_for_text 'r=reset esc=ende' 5
e2e_keys Enter
wait_for_separator '╠Verzögerung:    ╣'
e2e_tmux send-keys -t main -l 123
wait_for_separator '╠Verzögerung: 123╣'
e2e_tmux send-keys -t main -H 1b 34
wait_for_separator '╠Verzögerung: 4  ╣'
e2e_keys 5
wait_for_separator '╠Verzögerung: 45 ╣'
e2e_keys Enter
e2e_wait_until "! e2e_text | grep -qF 'r=reset esc=ende'" 5
# The delay in force: "+" in the next menu steps it from 45.
e2e_keys z
e2e_wait_for_text 'r=reset esc=ende' 5
e2e_keys +
wait_for_separator '╠Verzögerung:  46╣'
e2e_keys -
wait_for_separator '╠Verzögerung:  45╣'
e2e_keys Escape
expect_end

# The settings dialog: Esc a ends the program at the first prompt.
e2e_start_program
e2e_wait_for_text 'Millisekunden' 10
e2e_tmux send-keys -t main -H 1b 61
expect_end

# The centred menu while it counts down: Esc x ends the program.
e2e_start_run
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
e2e_keys z
e2e_wait_for_text 'r=reset esc=ende' 5
e2e_tmux send-keys -t main -H 1b 78
expect_end

# A run at delay 0: Esc x opens the menu with Esc, which ends the program at once.
e2e_start_run
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
e2e_tmux send-keys -t main -H 1b 78
expect_end
e2e_pass
