# SPDX-License-Identifier: MIT
# A terminal smaller than 80 x 25 shows the notice with both sizes and the program
# waits; large enough again, the screen is repainted; Ctrl-C ends it at the notice too.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_shell

e2e_start_run
e2e_wait_until "e2e_field_ok 2>/dev/null" 5

# width height: each too small
for size in "80 24" "79 25" "40 12"; do
  read -r width height <<<"$size"
  e2e_resize "$width" "$height"
  e2e_wait_for_words "Grumbolt braucht ein Terminal von mindestens 80 × 25 Zeichen; dieses hat $width × $height. Bitte vergrößern – Strg+C beendet." 5
  # Waiting: the simulation does not go on behind the notice, for as long as 200
  # steps of its delay take on this machine now.
  before=$(e2e_capture)
  e2e_steps 200
  e2e_expect_eq "the notice stands still" "$before" "$(e2e_capture)"
  e2e_resize 80 25
  e2e_wait_until "e2e_field_ok 2>/dev/null && ! e2e_text | grep -q 'Terminal'" 5
done

# Larger than needed: the screen stands at the top left, nothing beyond it is garbled.
e2e_resize 100 30
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
e2e_resize 80 25
e2e_wait_until "e2e_field_ok 2>/dev/null" 5

# The pause menu's countdown waits behind the notice: the terminal too small for as
# long as four seconds of countdown steps take, it shows the number it showed last
# before the notice (or one or two less) soon after, not four less. That number is
# read from the record of the frames, the last one before the notice erased the screen.
e2e_record
e2e_keys x
e2e_wait_until '[[ "$(e2e_row_columns 13 30 31)" =~ ^[0-9]+$ ]]' 10
e2e_resize 80 24
e2e_wait_for_text "Bitte vergrößern" 5
e2e_steps 4000
before=$(e2e_region_states 13 30 31 |
  awk '/^[ 0-9][0-9]$/ { n = $0 + 0; next } /^ *$/ && n != "" { print n; exit }')
[[ "$before" =~ ^[0-9]+$ ]] || e2e_fail "no countdown number before the notice: [$before]"
e2e_resize 80 25
e2e_wait_until '[[ "$(e2e_row_columns 13 30 31)" =~ ^[\ 0-9][0-9]$ ]]' 5
after=$(($(e2e_row_columns 13 30 31)))
((after <= before && after >= before - 2)) ||
  e2e_fail "the countdown stood at $before before 4 s behind the notice and at $after after"
e2e_keys q
e2e_wait_until "e2e_field_ok 2>/dev/null" 5

# Ctrl-C at the notice.
e2e_resize 80 24
e2e_wait_for_text "Bitte vergrößern" 5
e2e_keys C-c
e2e_expect_exit 130
e2e_expect_clean_terminal

# The window-change signal inherited as ignored: resizes are still seen.
e2e_resize 80 25
e2e_wait_until '[ "$(e2e_tmux display-message -p -t main "#{pane_height}")" = 25 ]' 5
e2e_run "clear; trap '' WINCH"
e2e_start_run
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
e2e_resize 80 24
e2e_wait_for_text "Bitte vergrößern" 5
e2e_resize 80 25
e2e_wait_until "e2e_field_ok 2>/dev/null && ! e2e_text | grep -q 'Terminal'" 5
e2e_keys C-c
e2e_expect_exit 130
e2e_expect_clean_terminal

# Started with the window-change and interrupt signals blocked (a parent's mask is
# inherited): resizes are still seen and Ctrl-C still ends the program.
e2e_run "clear; trap - WINCH"
cat >"$E2E_TMP/blocked.pl" <<'PERL'
use POSIX;
use Config;
my %number;
@number{split ' ', $Config{sig_name}} = split ' ', $Config{sig_num};
sigprocmask(SIG_BLOCK, POSIX::SigSet->new(@number{qw(WINCH INT)})) or die "sigprocmask: $!";
exec @ARGV or die "exec: $!";
PERL
program=$E2E_BIN
E2E_BIN=perl
e2e_start_run "$E2E_TMP/blocked.pl" "$program"
E2E_BIN=$program
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
mask=$(perl "$E2E_TMP/blocked.pl" awk '/^SigBlk:/ { print $2 }' /proc/self/status)
(((16#$mask & 16#8000002) == 16#8000002)) || e2e_fail "the wrapper blocks no signals: $mask"
e2e_resize 80 24
e2e_wait_for_text "Bitte vergrößern" 5
e2e_resize 80 25
e2e_wait_until "e2e_field_ok 2>/dev/null && ! e2e_text | grep -q 'Terminal'" 5
e2e_keys C-c
e2e_expect_exit 130
e2e_expect_clean_terminal
e2e_pass
