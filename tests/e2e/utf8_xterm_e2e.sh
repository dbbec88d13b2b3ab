# SPDX-License-Identifier: MIT
# A real terminal that does not show UTF-8: a terminal emulator under LC_ALL=C on a
# virtual X display, which shows each byte of a two-byte character as a character of
# its own. The program says so in one sentence on standard error and exits 1, the
# terminal's settings as before; under a UTF-8 locale the same emulator runs it on.
# Skips where the emulator or the X server is missing.
source "$(dirname "$0")/lib.sh"
e2e_init_without_tmux "$@"
for tool in xterm Xvfb; do
  command -v "$tool" >/dev/null ||
    e2e_skip "the UTF-8 terminal test needs $tool (packages xterm, xvfb)"
done
work=$E2E_TMP

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait 2>/dev/null; e2e_cleanup' EXIT
e2e_wait_until "[ -s '$work/display' ]" 10
export DISPLAY=":$(head -n 1 "$work/display")"

# The program in the emulator under the locale $1, for at most $2 seconds; records
# its exit status, standard error and the terminal settings before and after.
run_in_xterm() {
  rm -f "$work/status" "$work/err" "$work/before" "$work/after"
  cat >"$work/inside.sh" <<INSIDE
stty -g >'$work/before'
timeout --foreground -s TERM $2 '$E2E_BIN' 2>'$work/err'
echo \$? >'$work/status.tmp'
stty -g >'$work/after'
mv '$work/status.tmp' '$work/status'
INSIDE
  env LC_ALL="$1" LANG="$1" xterm -geometry 80x25+0+0 -e sh "$work/inside.sh" \
    >"$work/xterm.log" 2>&1 &
  e2e_wait_until "[ -s '$work/status' ]" 20
}

run_in_xterm C 10
[ "$(cat "$work/status")" = 1 ] || e2e_fail "exit status under LC_ALL=C: $(cat "$work/status")"
[ "$(wc -l <"$work/err")" = 1 ] || e2e_fail "not one line on stderr: $(cat "$work/err")"
grep -q '^grumbolt: das Terminal muss UTF-8 darstellen' "$work/err" ||
  e2e_fail "stderr under LC_ALL=C: $(cat "$work/err")"
[ "$(cat "$work/before")" = "$(cat "$work/after")" ] || e2e_fail "the terminal settings changed"

# 124: still running when timeout ended it, nothing said.
run_in_xterm C.UTF-8 2
[ "$(cat "$work/status")" = 124 ] || e2e_fail "under C.UTF-8: status $(cat "$work/status"), $(cat "$work/err")"
# Nothing on stderr but the seed line of the run it was showing.
grep -qv '^Lauf 1: --seed [0-9]*$' "$work/err" && e2e_fail "stderr under C.UTF-8: $(cat "$work/err")"
e2e_pass
