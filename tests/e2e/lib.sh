# SPDX-License-Identifier: MIT
# Shared helpers for the end-to-end tests: the program in a private, detached tmux.
#
# A script starts with
#     source "$(dirname "$0")/lib.sh"
#     e2e_init "$@"          # $1: the program, $2: the source directory
# and ends with e2e_pass. Every helper fails the script (exit 1, with the pane's
# text) on a timeout; the tmux server and the scratch directory go on every exit.
# Needs tmux, bash and perl. The script's environment is its own, whatever the
# caller's: a tmux the tests run inside of ($TMUX), a desktop's COLORTERM, TERM or
# locale never reach tmux or the program (LANG is C.UTF-8, COLORTERM unset).
#
# Set-up and running
#   e2e_init BIN SRC             E2E_BIN, E2E_SRC, E2E_TMP (scratch directory), a tmux
#                                socket of its own (so scripts run in parallel), the
#                                environment set; skips the script where tmux is missing.
#   e2e_init_without_tmux BIN SRC
#                                the same for a script that needs no tmux; skips where perl,
#                                which the helpers use, is missing.
#   e2e_start_shell [W H]        a detached W x H session (80 x 25) running an interactive
#                                bash without rc files, prompt "$ ", in $E2E_TMP/run, with
#                                COLORTERM unset (the colours then come as ANSI numbers).
#   e2e_run TEXT                 types TEXT into the pane and presses Enter.
#   e2e_start_program [ARGS...]  runs the program as a job of the pane's shell, recording in
#                                $E2E_TMP: stty.before and stty.after (stty -g around the
#                                run), pid (the program's process id) and status (its exit
#                                status); waits until the pid is known.
#   e2e_start_program_redirected REDIRECTIONS [ARGS...]
#                                e2e_start_program with shell redirections for the program
#                                (such as "2>'$E2E_TMP/err'").
#   e2e_start_run [ARGS...]      e2e_start_program, then Enter at each prompt of the settings
#                                dialog and at "Go!": a run on the defaults (60 x 25).
#   e2e_dialog_to_go [DELAY]     Enter at the prompts of the settings dialog up to "Go!",
#                                DELAY typed at the first one when given.
#   e2e_start_bare [ARGS...]     a detached 80 x 25 session whose only job is the program,
#                                under a shell without job control: a stop from outside is
#                                a stop and nothing more. Records pid, status, stty.before
#                                and stty.after as e2e_start_program does; the pane stays.
#   e2e_resume_program           after a stop: fg in the pane, recording status and
#                                stty.after anew.
#   e2e_pid                      the running program's process id.
#   e2e_expect_exit STATUS [S]   waits for the program's end and checks its exit status.
#   e2e_expect_clean_terminal    after the end: alternate screen left, cursor visible,
#                                stty -g as before the start.
# The pane
#   e2e_keys KEY...              tmux send-keys (key names such as C-c, Enter).
#   e2e_text                     the pane as plain text.
#   e2e_capture                  the pane with its SGR colour codes and trailing blanks.
#   e2e_flags                    "#{alternate_on} #{cursor_flag}", e.g. "1 0".
#   e2e_cells                    one line per cell: "row column char fg bg" (SGR numbers,
#                                39/49 for the terminal's defaults).
#   e2e_styled_cells             the same with a sixth field: 1 for a blinking cell, else 0.
#   e2e_blinking                 one line "row column char" per blinking cell.
#   e2e_row ROW [FIRST [LAST]]   the text of screen row ROW (1-based), columns FIRST to LAST
#                                (1 to the pane's width), trailing blanks kept.
#   e2e_row_columns ROW FIRST LAST
#                                the same as e2e_row.
#   e2e_colours ROW FIRST LAST   the distinct "fg bg" pairs of those cells in order of first
#                                appearance, joined by ",", e.g. "37 42" or "37 40,97 40".
#   e2e_cursor                   the cursor's "column row", 1-based.
#   e2e_format FORMAT            a tmux format of the pane, e.g. '#{pane_title}'.
#   e2e_field_ok [COLUMNS ROWS]  true when the meadow field (60 x 25) shows only its glyphs
#                                in their colours (G on green, K on blue, F on red, k, f and
#                                blank on black, all light grey) and all of G, K and F.
#   e2e_resize W H               resizes the session's window.
#   e2e_rss PID                  the process's resident memory in kB.
# Every frame, however briefly shown
#   e2e_record [SESSION]         from now on appends everything the program in the
#                                session's pane (main by default) writes to the terminal to
#                                $E2E_TMP/output.SESSION.
#   e2e_region_states ROW FIRST LAST [SESSION]
#                                the texts that columns FIRST to LAST of screen row ROW
#                                showed, in order, each once per change, as the recorded
#                                bytes drew them on an 80 x 25 screen: a poll can miss a
#                                frame on a loaded machine, the record cannot.
#   e2e_wait_for_state ROW FIRST LAST TEXT [S] [SESSION]
#                                waits until the region has shown TEXT (fixed string).
# Signals
#   e2e_two_signals PID FIRST SECOND
#                                sends signal FIRST to PID and, about a millisecond after
#                                PID has taken it (it has left the pending signals), SECOND:
#                                two signals pending at once are delivered lowest number
#                                first, whatever order they were sent in, as happens when a
#                                loaded machine runs the program only after both.
# Time as the program counts it
#   e2e_steps N                  N waits of one millisecond, each after the one before, in a
#                                process of its own: as long as a countdown of N steps takes
#                                on this machine now, however loaded. A check that nothing
#                                changes waits so, not a fixed time, so that it cannot pass
#                                merely because the program got no time to change anything.
# Waits: each to a deadline in seconds (5 by default), looking every 50 ms.
#   e2e_wait_for_text TEXT [S]   waits until the pane's text contains TEXT (fixed string).
#   e2e_wait_for_words TEXT [S]  the same on the pane's lines trimmed and joined by one blank,
#                                for text that wraps (such as a centred notice).
#   e2e_wait_until CMD [S]       waits until the shell command CMD succeeds.
#   e2e_poll CMD [S]             the same, but returns 1 on the timeout instead of failing,
#                                for a check afterwards that says what is wrong.
#   e2e_wait_for_eq WHAT EXPECTED COMMAND [ARGS...]
#                                waits until COMMAND prints EXPECTED, then checks it as
#                                e2e_expect_eq does, so that a timeout tells what was read.
# Checks
#   e2e_expect_eq WHAT EXPECTED ACTUAL
#   e2e_fail MESSAGE             fails the script, showing the pane (and what a function
#                                e2e_on_fail of the script shows, where it has one).
#   e2e_skip REASON              ends the script as skipped (exit 77, which ctest reports as
#                                skipped): for what cannot run here.
#   e2e_pass                     ends the script successfully.
# Time
#   e2e_now_ms                   prints the time in milliseconds, for how long a thing took.
# A function e2e_on_exit of the script, where it has one, runs at every exit.

set -u

E2E_SKIP_STATUS=77

e2e_init() {
  e2e_init_without_tmux "$@"
  command -v tmux >/dev/null || e2e_skip "tmux is needed for the end-to-end tests"
}

e2e_init_without_tmux() {
  E2E_BIN=$(realpath "$1")
  E2E_SRC=$(realpath "$2")
  E2E_NAME=$(basename "$0" .sh)
  E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/grumbolt-$E2E_NAME.XXXXXX")
  E2E_SOCKET="grumbolt-$E2E_NAME-$$"
  mkdir -p "$E2E_TMP/run"
  trap e2e_cleanup EXIT
  command -v perl >/dev/null || e2e_skip "perl is needed for the end-to-end tests"
  # What the tests compare against is the text-mode colours in a UTF-8 terminal.
  unset TMUX TMUX_PANE COLORTERM LC_ALL LC_CTYPE LC_MESSAGES LANGUAGE
  export LANG=C.UTF-8 TERM=xterm-256color
}

e2e_cleanup() {
  local socket
  declare -F e2e_on_exit >/dev/null && e2e_on_exit
  socket=$(tmux -L "$E2E_SOCKET" display-message -p '#{socket_path}' 2>/dev/null)
  tmux -L "$E2E_SOCKET" kill-server 2>/dev/null
  [ -n "$socket" ] && rm -f "$socket"
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$E2E_SOCKET"
  rm -rf "$E2E_TMP"
}

e2e_tmux() {
  tmux -u -f /dev/null -L "$E2E_SOCKET" "$@"
}

e2e_start_shell() {
  local width=${1:-80} height=${2:-25}
  e2e_tmux new-session -d -x "$width" -y "$height" -s main \
    "cd '$E2E_TMP/run' && exec env -u COLORTERM PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i"
  e2e_tmux set-option -g status off >/dev/null
  e2e_wait_for_text '$'
}

e2e_run() {
  e2e_tmux send-keys -t main -l "$1"
  e2e_tmux send-keys -t main Enter
}

# The program runs as a job of the pane's shell itself (a subshell that execs it),
# so that Ctrl-Z stops exactly the program and the shell notices only then.
e2e_start_program() {
  e2e_start_program_redirected "" "$@"
}

e2e_start_program_redirected() {
  local t=$E2E_TMP redirections=$1
  shift
  rm -f "$t/pid" "$t/status" "$t/stty.before" "$t/stty.after"
  local command="'$E2E_BIN'" argument
  for argument in "$@"; do command+=" '$argument'"; done
  [ -n "$redirections" ] && command+=" $redirections"
  e2e_run "stty -g >'$t/stty.before'; (echo \$BASHPID >'$t/pid'; exec $command); $(e2e_record_end)"
  e2e_wait_until "[ -s '$t/pid' ]" 10
}

e2e_start_run() {
  e2e_start_program "$@"
  e2e_dialog_to_go
  e2e_keys Enter
}

e2e_dialog_to_go() {
  local prompt
  e2e_wait_for_text 'Millisekunden' 10
  [ -n "${1:-}" ] && e2e_tmux send-keys -t main -l "$1"
  e2e_keys Enter
  for prompt in 'breit soll' 'und wie hoch' 'Graswuchs(' 'Wieviele Kaninchen(' 'Jetzt noch die F'; do
    e2e_wait_for_text "$prompt" 10
    e2e_keys Enter
  done
  e2e_wait_for_text 'Go!' 10
}

e2e_start_bare() {
  local t=$E2E_TMP
  rm -f "$t/pid" "$t/status" "$t/stty.before" "$t/stty.after"
  {
    printf 'cd %q || exit 1\n' "$t/run"
    printf 'stty -g >%q\n' "$t/stty.before"
    printf 'sh -c %q sh %q %q' 'echo $$ >"$1"; shift; exec "$@"' "$t/pid" "$E2E_BIN"
    [ $# -gt 0 ] && printf ' %q' "$@"
    printf '\necho $? >%q; stty -g >%q; mv %q %q\n' "$t/status.tmp" "$t/stty.after" \
      "$t/status.tmp" "$t/status"
    printf 'exec sleep 100000\n'
  } >"$t/bare.sh"
  e2e_tmux new-session -d -x 80 -y 25 -s main "bash '$t/bare.sh'"
  e2e_tmux set-option -g status off >/dev/null
  e2e_wait_until "[ -s '$t/pid' ]" 10
}

# After the program was stopped (the shell has run the rest of the line then):
# fg, and the status and stty -g recorded anew when it ends.
e2e_resume_program() {
  rm -f "$E2E_TMP/status" "$E2E_TMP/stty.after"
  e2e_run "fg; $(e2e_record_end)"
}

e2e_record_end() {
  local t=$E2E_TMP
  printf '%s' "echo \$? >'$t/status.tmp'; stty -g >'$t/stty.after'; mv '$t/status.tmp' '$t/status'"
}

e2e_pid() {
  cat "$E2E_TMP/pid"
}

e2e_expect_exit() {
  e2e_wait_until "[ -s '$E2E_TMP/status' ]" "${2:-10}"
  e2e_expect_eq "exit status" "$1" "$(cat "$E2E_TMP/status")"
}

e2e_expect_clean_terminal() {
  e2e_expect_eq "alternate screen and cursor flags after the end" "0 1" "$(e2e_flags)"
  e2e_expect_eq "stty -g after the end" "$(cat "$E2E_TMP/stty.before")" \
    "$(cat "$E2E_TMP/stty.after")"
}

e2e_keys() {
  e2e_tmux send-keys -t main "$@"
}

e2e_text() {
  e2e_tmux capture-pane -t main -p
}

e2e_capture() {
  e2e_tmux capture-pane -t main -p -e -N
}

e2e_flags() {
  e2e_tmux display-message -t main -p '#{alternate_on} #{cursor_flag}'
}

e2e_cells() {
  e2e_cells_parse cells
}

e2e_styled_cells() {
  e2e_cells_parse styled
}

e2e_blinking() {
  e2e_cells_parse blinking
}

# The pane's cells from its SGR capture, one line each: "row column char fg bg" (a
# blank as "_"); styled: with the blink field too; blinking: "row column char" of
# the blinking cells only, the char as it is.
e2e_cells_parse() {
  e2e_capture | perl -CS -se '
    BEGIN { $fg = 39; $bg = 49; $blink = 0; $row = 0 }
    while (<STDIN>) {
      $row++; chomp; my $col = 0;
      while (length) {
        if (s/^\e\[([0-9;]*)m//) {
          for my $p (split /;/, ($1 eq "" ? "0" : $1)) {
            if ($p == 0) { $fg = 39; $bg = 49; $blink = 0 }
            elsif ($p == 5) { $blink = 1 }
            elsif ($p == 25) { $blink = 0 }
            elsif (($p >= 30 && $p <= 37) || ($p >= 90 && $p <= 97) || $p == 39) { $fg = $p }
            elsif (($p >= 40 && $p <= 47) || ($p >= 100 && $p <= 107) || $p == 49) { $bg = $p }
          }
          next;
        }
        next if s/^\e\[[0-9;?]*[A-Za-z]//;
        s/^(.)//s; $col++;
        if ($mode eq "blinking") { print "$row $col $1\n" if $blink; next }
        my $c = $1 eq " " ? "_" : $1;
        print $mode eq "styled" ? "$row $col $c $fg $bg $blink\n" : "$row $col $c $fg $bg\n";
      }
    }' -- -mode="$1"
}

e2e_row() {
  e2e_tmux capture-pane -t main -p -N | perl -CS -se '
    while (<STDIN>) {
      next unless $. == $row;
      chomp;
      $last = length($_) if $last eq "";
      $_ .= " " x ($last - length($_)) if length($_) < $last;
      print substr($_, $first - 1, $last - $first + 1);
      exit;
    }' -- -row="$1" -first="${2:-1}" -last="${3:-}"
}

e2e_row_columns() {
  e2e_row "$@"
}

e2e_colours() {
  e2e_cells | awk -v row="$1" -v first="$2" -v last="$3" '
    $1 == row && $2 >= first && $2 <= last {
      pair = $4 " " $5
      if (!(pair in seen)) { seen[pair] = 1; out = out (out == "" ? "" : ",") pair }
    }
    END { print out }'
}

e2e_cursor() {
  e2e_tmux display-message -t main -p '#{cursor_x} #{cursor_y}' | awk '{ print $1 + 1, $2 + 1 }'
}

e2e_format() {
  e2e_tmux display-message -t main -p "$1"
}

e2e_field_ok() {
  e2e_cells | awk -v columns="${1:-60}" -v rows="${2:-25}" '
    $1 <= rows && $2 <= columns {
      want = ($3 == "G") ? 42 : ($3 == "K") ? 44 : ($3 == "F") ? 41 : 40
      if ($3 !~ /^[GKFkf_]$/ || $4 != 37 || $5 != want) {
        printf "cell %d,%d: %s fg %s bg %s\n", $2, $1, $3, $4, $5 > "/dev/stderr"
        bad = 1
        exit 1
      }
      seen[$3] = 1
    }
    END { exit (bad || !seen["G"] || !seen["K"] || !seen["F"]) }'
}

e2e_resize() {
  e2e_tmux resize-window -t main -x "$1" -y "$2"
}

e2e_rss() {
  awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"
}

e2e_record() {
  local session=${1:-main}
  : >"$E2E_TMP/output.$session"
  e2e_tmux pipe-pane -t "$session" -o "cat >>'$E2E_TMP/output.$session'"
}

# A terminal as small as the program's output needs: cursor moves (CUP, CHA, CUF), text
# with the pending wrap of the last column, CR, LF, BS, erasing the screen, the
# alternate screen; colours and other sequences are passed over. A state is taken at
# each sequence or control byte, so the text of one run of glyphs counts as one change.
e2e_region_states() {
  local session=${4:-main}
  perl -CO -se '
    use Encode qw(decode);
    local $/; my $data = decode("UTF-8", scalar <STDIN>);
    my ($W, $H) = (80, 25);
    my @main = map { [(" ") x $W] } 1 .. $H;
    my @alt = map { [(" ") x $W] } 1 .. $H;
    my $s = \@main;
    my ($x, $y, $wrap) = (0, 0, 0);
    my $last;
    my $dirty = 1;
    my $take = sub {
      return unless $dirty;
      $dirty = 0;
      my $text = join "", @{$s->[$row - 1]}[$first - 1 .. $last_col - 1];
      if (!defined $last || $text ne $last) { print "$text\n"; $last = $text }
    };
    my $feed = sub {
      if ($y == $H - 1) { shift @$s; push @$s, [(" ") x $W]; $dirty = 1 } else { $y++ }
    };
    pos($data) = 0;
    while (pos($data) < length $data) {
      if ($data =~ /\G\e\[([0-9;?>=]*)([ -\/]*)([\@-~])/gc) {
        my ($p, $i, $f) = ($1, $2, $3);
        my @n = map { $_ eq "" ? 0 : $_ } split /;/, $p;
        if ($i eq "" && $p !~ /^[?>=]/) {
          if ($f eq "H" || $f eq "f") { $y = ($n[0] || 1) - 1; $x = ($n[1] || 1) - 1; $wrap = 0 }
          elsif ($f eq "G") { $x = ($n[0] || 1) - 1; $wrap = 0 }
          elsif ($f eq "C") { $x += $n[0] || 1; $wrap = 0 }
          elsif ($f eq "J" && ($n[0] || 0) == 2) { $_ = [(" ") x $W] for @$s; $dirty = 1 }
          $x = $W - 1 if $x > $W - 1;
          $y = $H - 1 if $y > $H - 1;
        } elsif ($p eq "?1049" && $f eq "h") {
          @alt = map { [(" ") x $W] } 1 .. $H; $s = \@alt; $dirty = 1;
        } elsif ($p eq "?1049" && $f eq "l") {
          $s = \@main; $dirty = 1;
        }
        $take->();
      } elsif ($data =~ /\G\e[P\]_^X].*?(?:\a|\e\\)/gcs || $data =~ /\G\e./gcs) {
        $take->();
      } elsif ($data =~ /\G([\x00-\x1f\x7f])/gc) {
        my $c = $1;
        if ($c eq "\r") { $x = 0; $wrap = 0 }
        elsif ($c eq "\n") { $feed->(); $wrap = 0 }
        elsif ($c eq "\b") { $x-- if $x > 0; $wrap = 0 }
        $take->();
      } elsif ($data =~ /\G([^\x00-\x1f\x7f\e]+)/gc) {
        for my $c (split //, $1) {
          if ($wrap) { $x = 0; $feed->(); $wrap = 0 }
          $s->[$y][$x] = $c;
          $dirty = 1 if $y == $row - 1 && $x >= $first - 1 && $x < $last_col;
          if ($x == $W - 1) { $wrap = 1 } else { $x++ }
        }
      } else {
        last;  # a sequence cut off at the end of the record so far
      }
    }
    $take->();
  ' -- -row="$1" -first="$2" -last_col="$3" <"$E2E_TMP/output.$session"
}

e2e_has_state() {
  e2e_region_states "$1" "$2" "$3" "${5:-main}" | grep -qxF -- "$4"
}

e2e_wait_for_state() {
  e2e_retry "${5:-5}" e2e_has_state "$1" "$2" "$3" "$4" "${6:-main}" ||
    e2e_fail "timed out waiting for row $1, columns $2-$3 to show [$4]; it showed:
$(e2e_region_states "$1" "$2" "$3" "${6:-main}" | tail -n 20)"
}

e2e_two_signals() {
  perl -MPOSIX -MTime::HiRes=time -e '
    my ($pid, $first, $second) = @ARGV;
    my $number = eval "POSIX::SIG$first()" or die "no signal $first\n";
    kill $first, $pid or exit 1;
    my $deadline = time + 5;
    while (time < $deadline) {
      open my $status, "<", "/proc/$pid/status" or last;
      my ($pending) = map { /^ShdPnd:\s*([0-9a-f]+)/ ? hex $1 : () } <$status>;
      last unless defined $pending && ($pending & (1 << ($number - 1)));
    }
    select(undef, undef, undef, 0.001);
    kill $second, $pid;' "$@"
}

e2e_steps() {
  perl -e 'select(undef, undef, undef, 0.001) for 1 .. $ARGV[0]' "$1"
}

# Runs COMMAND [ARGS...] until it succeeds or SECONDS have passed (then returns 1).
e2e_retry() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS >= deadline)) && return 1
    sleep 0.05
  done
}

e2e_poll() {
  e2e_retry "${2:-5}" eval "$1"
}

e2e_wait_until() {
  e2e_poll "$1" "${2:-5}" || e2e_fail "timed out waiting for: $1"
}

e2e_prints() {
  local expected=$1
  shift
  [ "$("$@")" = "$expected" ]
}

e2e_wait_for_eq() {
  local what=$1 expected=$2
  shift 2
  e2e_retry 5 e2e_prints "$expected" "$@"
  e2e_expect_eq "$what" "$expected" "$("$@")"
}

e2e_has_text() {
  e2e_text | grep -qF -- "$1"
}

e2e_has_words() {
  e2e_text | awk '{ $1 = $1 } NF { printf "%s ", $0 }' | grep -qF -- "$1"
}

e2e_wait_for_text() {
  e2e_retry "${2:-5}" e2e_has_text "$1" || e2e_fail "timed out waiting for the text: $1"
}

e2e_wait_for_words() {
  e2e_retry "${2:-5}" e2e_has_words "$1" || e2e_fail "timed out waiting for the words: $1"
}

e2e_expect_eq() {
  if [ "$2" != "$3" ]; then
    e2e_fail "$1: expected [$2], got [$3]"
  fi
}

e2e_fail() {
  echo "FAIL ($E2E_NAME): $1" >&2
  declare -F e2e_on_fail >/dev/null && e2e_on_fail >&2
  if command -v tmux >/dev/null && tmux -L "$E2E_SOCKET" has-session 2>/dev/null; then
    echo "--- the pane:" >&2
    e2e_text >&2
    echo "--- flags: $(e2e_flags)" >&2
  fi
  exit 1
}

e2e_skip() {
  echo "SKIP ($E2E_NAME): $1"
  exit "$E2E_SKIP_STATUS"
}

e2e_pass() {
  echo "PASS ($E2E_NAME)"
  exit 0
}

e2e_now_ms() {
  local now=${EPOCHREALTIME/[.,]/}
  echo $((now / 1000))
}
