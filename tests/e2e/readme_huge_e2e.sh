# SPDX-License-Identifier: MIT
# A huge readme.txt without line ends (sparse files cost no disk): the viewer reads its
# one line to the end, as is its rule, in memory that does not grow; an ending signal
# (SIGTERM, Ctrl-C) or the window closing while it reads ends the program at once.
# The time from the signal to the end is printed.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
readme=$E2E_TMP/run/readme.txt
e2e_start_shell

open_menu() {
  e2e_start_run
  e2e_wait_until "e2e_field_ok 2>/dev/null" 5
  e2e_keys z
  e2e_wait_for_text 'r=reset esc=ende' 5
}
reading() { ls -l "/proc/$(e2e_pid)/fd" 2>/dev/null | grep -q 'readme\.txt$'; }
# Whether the process still runs (a zombie waiting for its parent has ended).
running() {
  local pid=$1 rest
  { read -r rest <"/proc/$pid/stat"; } 2>/dev/null || return 1
  rest=${rest##*) }
  [ "${rest%% *}" != Z ]
}

# 8 GiB: the viewer shows the first 78 bytes (byte 0 is a blank) once the line is read.
truncate -s 8G "$readme"
open_menu
rss_before=$(e2e_rss "$(e2e_pid)")
started=$(e2e_now_ms)
e2e_keys l
e2e_wait_until reading 5
rss_peak=$rss_before
while reading; do
  rss=$(e2e_rss "$(e2e_pid)")
  ((rss > rss_peak)) && rss_peak=$rss
  sleep 0.02
done
e2e_wait_for_text 'Readme.txt' 30
echo "8 GiB: the viewer appeared after $(($(e2e_now_ms) - started)) ms;" \
  "resident memory $rss_before kB before, at most $rss_peak kB while reading"
((rss_peak - rss_before < 1024)) || e2e_fail "memory grew by $((rss_peak - rss_before)) kB"
e2e_expect_eq "row 2" "║$(printf '%78s' '')║" "$(e2e_row 2)"
e2e_expect_eq "row 3" "║$(printf '%78s' '')║" "$(e2e_row 3)"
e2e_keys Escape
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
e2e_keys Escape
e2e_expect_exit 0
e2e_run clear

# The endings, sent while a file far too large to read in the time allowed is read:
# 1 TiB, about two minutes of reading here; the end must come within two seconds.
truncate -s 1T "$readme"
for ending in TERM:143 INT:130; do
  open_menu
  e2e_keys l
  e2e_wait_until reading 5
  pid=$(e2e_pid)
  # Timed from the signal: for Ctrl-C, from when tmux has taken the key, so that a
  # tmux client slow to start on a loaded machine does not count. The wait sleeps
  # between its looks and leaves the processor to the program.
  if [ "${ending%:*}" = INT ]; then
    e2e_keys C-c
    sent=$(e2e_now_ms)
  else
    sent=$(e2e_now_ms)
    kill -s "${ending%:*}" "$pid"
  fi
  while running "$pid" && (($(e2e_now_ms) - sent < 2000)); do sleep 0.01; done
  running "$pid" && e2e_fail "SIG${ending%:*} did not end the reading in 2 s"
  echo "SIG${ending%:*} during the reading: ended after $(($(e2e_now_ms) - sent)) ms"
  e2e_expect_exit "${ending#*:}"
  e2e_expect_clean_terminal
  e2e_run clear
done

# The window closes while the file is read: the hang-up ends the program as well.
open_menu
e2e_keys l
e2e_wait_until reading 5
pid=$(e2e_pid)
e2e_tmux kill-pane -t main
e2e_wait_until "! running $pid" 2
e2e_pass
