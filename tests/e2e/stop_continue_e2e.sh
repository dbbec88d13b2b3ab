# SPDX-License-Identifier: MIT
# Stopped from outside (SIGSTOP, which cannot be caught) and continued: the terminal is
# set up again and the screen repainted whole, and the time spent stopped counts into
# neither the pause menu's countdown nor a highlight; keys typed while stopped are
# kept. The program runs as the pane's only job, so nothing but the two signals
# happens to it. Last, the same for a highlight across Ctrl-Z and fg in a shell.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# Stopped for $1 seconds. A mark written meanwhile where the program never draws
# (below the status panel) goes with the whole repaint after the continue: once it
# has gone, the screen is what the program drew since. $2, when given, names a
# command run once the program is stopped.
stop_for() {
  kill -s STOP "$(e2e_pid)"
  e2e_wait_until "ps -o stat= -p $(e2e_pid) | grep -q '^T'" 5
  [ -n "${2:-}" ] && "$2"
  printf '\033[18;65HXXXXXXXX\033[0m' >"$(e2e_tmux display-message -p -t main '#{pane_tty}')"
  sleep "$1"
  kill -s CONT "$(e2e_pid)"
  e2e_wait_until "! e2e_text | grep -q XXXXXXXX" 5
}

# One session that stays, so that ending a case's session never ends the server.
e2e_tmux new-session -d -s keep "exec sleep 100000"
new_bare_session() {
  e2e_tmux kill-session -t main 2>/dev/null
  e2e_start_bare "$@"
}

# Repainted whole: what was written while stopped is gone, also where the program
# itself never draws (below the status panel), so only a whole repaint can clear it.
new_bare_session
e2e_dialog_to_go 0
e2e_keys Enter
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
kill -s STOP "$(e2e_pid)"
e2e_wait_until "ps -o stat= -p $(e2e_pid) | grep -q '^T'" 5
tty=$(e2e_tmux display-message -p -t main '#{pane_tty}')
printf '\033[18;65HXXXXXXXX\033[0m' >"$tty"
e2e_wait_for_text "XXXXXXXX" 5
kill -s CONT "$(e2e_pid)"
e2e_wait_until "e2e_field_ok 2>/dev/null && ! e2e_text | grep -q XXXXXXXX" 5
e2e_expect_eq "flags after the continue" "1 0" "$(e2e_flags)"
e2e_keys x
e2e_wait_for_text "Runde" 5
e2e_keys Escape
e2e_expect_exit 0
e2e_expect_clean_terminal

# Keys typed while stopped are the program's keys once it continues: "x" opens the
# pause menu, and an Esc alone, typed at the menu while stopped, ends the program.
# Each is typed once the program is stopped and continued once the key waits unread
# on the terminal (a poll of it takes in what is still on its way, FIONREAD counts).
waiting_on_terminal() {
  perl -MFcntl -e 'sysopen(my $t, $ARGV[0], O_RDONLY | O_NOCTTY | O_NONBLOCK) or die "$!";
    my $r = ""; vec($r, fileno($t), 1) = 1; select($r, undef, undef, 0);
    my $n = pack("i", 0); ioctl($t, 0x541B, $n) or die "$!"; print unpack("i", $n)' "$tty"
}
type_while_stopped() {
  kill -s STOP "$(e2e_pid)"
  e2e_wait_until "ps -o stat= -p $(e2e_pid) | grep -q '^T'" 5
  e2e_keys "$1"
  e2e_wait_until '[ "$(waiting_on_terminal)" -ge 1 ]' 5
  kill -s CONT "$(e2e_pid)"
}
new_bare_session
e2e_dialog_to_go 0
e2e_keys Enter
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
tty=$(e2e_tmux display-message -p -t main '#{pane_tty}')
type_while_stopped x
e2e_wait_for_text "readme lesen" 5
type_while_stopped Escape
e2e_expect_exit 0
e2e_expect_clean_terminal

# The countdown goes on from where it stood: stopped for five seconds, it shows the
# number it stood at (or one or two less) soon after the continue, not five less.
countdown() { echo $(($(e2e_row_columns 13 30 31))); }
stood_at() { before=$(countdown); }
new_bare_session
e2e_dialog_to_go
e2e_keys Enter
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
e2e_keys x
e2e_wait_until '[[ "$(e2e_row_columns 13 30 31)" =~ ^[\ 0-9][0-9]$ ]]' 10
stop_for 5 stood_at
after=$(countdown)
((after <= before && after >= before - 2)) ||
  e2e_fail "the countdown stood at $before before a stop of 5 s and at $after after it"
e2e_wait_until '[ "$(countdown)" -lt "$after" ]' 5  # and it counts on
e2e_keys Escape
e2e_expect_exit 0

# Sets before to a highlight just begun, so that nearly all of its 3 s are still to
# come when the test stops the program: the first one seen may be about to end.
fresh_highlight() {
  e2e_wait_until '[ -n "$(e2e_blinking)" ]' 10
  local first
  first=$(e2e_blinking)
  e2e_wait_until "[ -n \"\$(e2e_blinking)\" ] && [ \"\$(e2e_blinking)\" != '$first' ]" 10
  before=$(e2e_blinking)
}

# A highlight of 3 s stopped for four seconds: the same cell still blinks after the
# continue, the rest of its 3 s still to come.
new_bare_session
e2e_dialog_to_go 3000
e2e_keys Enter
fresh_highlight
stop_for 4
e2e_expect_eq "the blinking cell after the continue" "$before" "$(e2e_blinking)"
e2e_keys C-c
e2e_expect_exit 130
e2e_expect_clean_terminal

# Ctrl-Z during a highlight of 3 s, fg four seconds later: the same cell still blinks.
e2e_tmux kill-session -t main
e2e_start_shell
e2e_start_program
e2e_dialog_to_go 3000
e2e_keys Enter
fresh_highlight
e2e_keys C-z
e2e_wait_for_text "Stopped" 5
sleep 4
e2e_resume_program
e2e_wait_until '[ "$(e2e_flags)" = "1 0" ] && [ -n "$(e2e_blinking)" ]' 5
e2e_expect_eq "the blinking cell after Ctrl-Z and fg" "$before" "$(e2e_blinking)"
e2e_keys C-c
e2e_expect_exit 130
e2e_expect_clean_terminal
e2e_pass
