# SPDX-License-Identifier: MIT
# A soak as a user would stress the program: a run at delay 0 in the shipped run
# directory, fed random keys and resizes for SOAK_SECONDS (10 unless set; `make soak`
# runs a minute; `make test` does not run it), then still answering (Esc ends it with status 0 and a clean terminal)
# and with its resident memory grown by no more than a bound.
# SOAK_SEED picks the random keys (printed, so a failing soak can be repeated).
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

seconds=${SOAK_SECONDS:-10}
seed=${SOAK_SEED:-$$}
echo "soak for $seconds s with SOAK_SEED=$seed"
RANDOM=$seed
# A small quarantine for the address sanitizer (in a sanitized build), so that the
# memory measured is the program's own.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=4}
max_growth_kb=8192

# Every key but the ones that end or stop the program (Esc, Ctrl-C, Ctrl-Z, Ctrl-\),
# the menu's choices more often than the rest. The delay stays 0 (the only digit is 0,
# and there is no "+"): with a delay the keys would pile up faster than the program
# takes them, and the final Esc would wait behind the backlog.
keys=(x q l l l g g g r a p s - - 0 0 Enter Enter Space BSpace Up Down Left Right
  Home End PageUp PageDown F1 F5 F12 Tab ä)
sizes=("80 25" "80 25" "80 24" "79 25" "100 30" "60 20" "132 43")

e2e_start_shell
e2e_run "cd '$E2E_SRC/data'"
e2e_start_program
pid=$(e2e_pid)
e2e_dialog_to_go 0
e2e_keys Enter
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
sleep 1
rss_start=$(e2e_rss "$pid")

deadline=$((SECONDS + seconds))
presses=0
resizes=0
while ((SECONDS < deadline)); do
  if ((RANDOM % 20 == 0)); then
    e2e_resize ${sizes[RANDOM % ${#sizes[@]}]}
    resizes=$((resizes + 1))
  else
    e2e_keys "${keys[RANDOM % ${#keys[@]}]}"
    presses=$((presses + 1))
  fi
  ((RANDOM % 4 == 0)) && sleep 0.0$((RANDOM % 10))
  if ((presses % 50 == 0)); then
    kill -0 "$pid" 2>/dev/null || e2e_fail "the program ended during the soak"
    ps -o stat= -p "$pid" | grep -q '^T' && e2e_fail "the program stopped during the soak"
  fi
done
e2e_resize 80 25
rss_end=$(e2e_rss "$pid")
echo "$presses keys, $resizes resizes; resident memory $rss_start kB at the start, $rss_end kB at the end"

# Still answering: Esc ends the program from wherever the keys left it, with a number
# typed for a delay entry that may still be open, within a few tries.
for try in $(seq 20); do
  e2e_keys Escape
  sleep 0.3
  [ -s "$E2E_TMP/status" ] && break
  e2e_keys 1 Enter
  sleep 0.3
  [ -s "$E2E_TMP/status" ] && break
done
e2e_expect_exit 0
e2e_expect_clean_terminal
((rss_end - rss_start <= max_growth_kb)) ||
  e2e_fail "resident memory grew from $rss_start kB to $rss_end kB"
e2e_pass
