# SPDX-License-Identifier: MIT
# Ctrl-Z gives the terminal back and fg repaints the screen whole; a program started
# with the suspend signal ignored does not stop.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_shell

e2e_start_run
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
e2e_keys C-z
e2e_wait_for_text "Stopped"
e2e_expect_eq "flags while stopped" "0 1" "$(e2e_flags)"
e2e_run "stty -g >'$E2E_TMP/stty.stopped'"
e2e_wait_until "[ -s '$E2E_TMP/stty.stopped' ]"
e2e_expect_eq "stty -g while stopped" "$(cat "$E2E_TMP/stty.before")" \
  "$(cat "$E2E_TMP/stty.stopped")"

e2e_resume_program
e2e_wait_until '[ "$(e2e_flags)" = "1 0" ]' 5
# Repainted whole: nothing of the shell's lines on the alternate screen.
e2e_wait_until "e2e_field_ok 2>/dev/null && ! e2e_text | grep -q 'fg'" 5
e2e_keys C-c
e2e_expect_exit 130
e2e_expect_clean_terminal

# Suspend ignored as inherited: Ctrl-Z does nothing, the run goes on.
e2e_run "clear; trap '' TSTP"
e2e_start_run
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
e2e_keys C-z
e2e_steps 300
before=$(e2e_capture)
e2e_wait_until '[ "$(e2e_capture)" != "$before" ]' 5  # the field still changes
e2e_expect_eq "flags after an ignored Ctrl-Z" "1 0" "$(e2e_flags)"
e2e_keys C-c
e2e_expect_exit 130
e2e_expect_clean_terminal
e2e_text | grep -q "Stopped" && e2e_fail "stopped although the suspend signal was ignored"
e2e_pass
