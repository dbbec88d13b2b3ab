# SPDX-License-Identifier: MIT
# The failures the program reports in one line on standard error (then the run's seed
# line), ending non-zero with the terminal given back: a terminal that goes away (a
# hang-up, 129), learnt from a write, while the hang-up signal is ignored, or while
# the program is suspended, with the hang-up signal passed on or ignored.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
# One session that stays, so that killing a case's pane never ends the server.
e2e_tmux new-session -d -s keep "exec sleep 100000"
e2e_start_shell

# A console write that fails because its terminal went away. The program reads the
# keys of this pane but draws on the terminal of a second window; that window is
# closed, so the next frame's write fails with an input/output error, while this
# pane, the controlling terminal, stays. A terminal gone is a hang-up however it is
# learnt: 129, and only the seed line on stderr.
e2e_tmux new-window -d -t main: -n sink "exec sleep 100000"
sink=$(e2e_tmux display-message -p -t main:sink '#{pane_tty}')
e2e_start_program_redirected ">'$sink' 2>'$E2E_TMP/err'"
e2e_wait_until "e2e_tmux capture-pane -p -t main:sink | grep -q Millisekunden" 10
e2e_tmux kill-window -t main:sink
e2e_keys 1  # echoed: a frame to write
e2e_expect_exit 129
grep -qx "Lauf 1: --seed [0-9]*" "$E2E_TMP/err" ||
  e2e_fail "stderr after a write to a terminal gone: $(cat "$E2E_TMP/err")"
e2e_expect_clean_terminal

# The terminal goes away with the hang-up signal inherited as ignored: no signal tells
# the program, the failing reads and writes do, and it ends within a second or two
# instead of spinning.
# Without the sanitizer's leak check, which a continue coming with the hang-up can
# leave spinning (see the parent below).
e2e_run "clear; trap '' HUP; export ASAN_OPTIONS=\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}detect_leaks=0"
e2e_start_run
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
pid=$(e2e_pid)
e2e_tmux kill-pane -t main
e2e_wait_until "! ps -o stat= -p $pid | grep -qv '^Z'" 2
e2e_wait_until "[ -s '$E2E_TMP/status' ]" 5
status=$(cat "$E2E_TMP/status")
# The read that finds the terminal gone, or the write that fails first: a hang-up.
e2e_expect_eq "exit status after the terminal went away" 129 "$status"

# Suspended with Ctrl-Z, then the window closed: the hang-up ends the program (129),
# rather than the failure to set up a terminal that is gone; so too when the hang-up
# signal is ignored (as under nohup), where the continue that comes with the hang-up
# finds the terminal gone. The shell that would pass the hang-up on to its job dies
# with the window, so a small parent runs the program (with the hang-up signal
# ignored or not), passes the hang-up on as a shell does and keeps its exit status.
cat >"$E2E_TMP/parent.pl" <<'PERL'
my ($status_file, $hang_up, @command) = @ARGV;
# A sanitizer's build checks for leaks at its exit by stopping itself under a tracer;
# the continue passed on here can come just then and cancel that stop, and the check
# then waits for ever. Leaks are checked by every other test; this one checks the exit.
$ENV{ASAN_OPTIONS} = join(':', grep { defined && length } $ENV{ASAN_OPTIONS}, 'detect_leaks=0');
my $pid = fork();
if ($pid == 0) {
  $SIG{HUP} = 'IGNORE' if $hang_up eq 'ignored';
  exec @command or exit 127;
}
$SIG{TSTP} = 'IGNORE';
$SIG{HUP} = sub { kill 'HUP', $pid; kill 'CONT', $pid };
waitpid($pid, 0);
my $status = $? & 127 ? 128 + ($? & 127) : $? >> 8;
open(my $out, '>', "$status_file.tmp") or die "$!";
print $out "$status\n";
close $out;
rename "$status_file.tmp", $status_file;
PERL
program=$E2E_BIN
for hang_up in passed ignored; do
  e2e_start_shell
  rm -f "$E2E_TMP/program.status"
  E2E_BIN=perl
  e2e_start_run "$E2E_TMP/parent.pl" "$E2E_TMP/program.status" "$hang_up" "$program"
  E2E_BIN=$program
  e2e_wait_until "e2e_field_ok 2>/dev/null" 5
  e2e_keys C-z
  e2e_wait_until '[ "$(e2e_flags)" = "0 1" ]' 5  # suspended, the terminal given back
  # Closed only once the program has stopped (the parent's child): the terminal is
  # given back just before, and on a loaded machine the window could close in between.
  e2e_wait_until "ps -o stat= --ppid $(e2e_pid) | grep -q '^T'" 5
  e2e_tmux kill-pane -t main
  # A stopped sanitizer's build continued on a loaded machine: more than the usual time.
  e2e_wait_until "[ -s '$E2E_TMP/program.status' ]" 15
  e2e_expect_eq "exit status after a hang-up ($hang_up) while suspended" 129 \
    "$(cat "$E2E_TMP/program.status")"
done
e2e_pass
