# SPDX-License-Identifier: MIT
# --seed N: the same seed and the same keys give the same runs, and run k of the
# program is seeded with N + k - 1. The screen at "Go!" shows the placed field, the
# tip drawn at random and the status panel, so it tells the runs apart.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_shell

# The screen at "Go!" of run RUN (1 or 2, the second after "r" there) with --seed SEED.
screen_at_go() {
  local seed=$1 run=$2
  e2e_run clear
  e2e_start_program --seed "$seed"
  e2e_dialog_to_go
  if [ "$run" = 2 ]; then
    e2e_keys r
    e2e_wait_until "! e2e_text | grep -q 'Go!'" 5
    e2e_dialog_to_go
  fi
  e2e_capture >"$E2E_TMP/screen.$seed.$run"
  e2e_keys Escape
  e2e_expect_exit 0
}

screen_at_go 42 1
cp "$E2E_TMP/screen.42.1" "$E2E_TMP/first.42.1"
screen_at_go 42 1
screen_at_go 42 2
screen_at_go 43 1
screen_at_go 44 1

same() { cmp -s "$E2E_TMP/$1" "$E2E_TMP/$2"; }
same first.42.1 screen.42.1 || e2e_fail "the same seed gave another first run"
same screen.42.2 screen.43.1 || e2e_fail "the second run of seed 42 is not the first of seed 43"
same screen.43.1 screen.44.1 && e2e_fail "seeds 43 and 44 gave the same run"
same screen.42.1 screen.43.1 && e2e_fail "seeds 42 and 43 gave the same run"
grep -q 'G' "$E2E_TMP/screen.42.1" || e2e_fail "no field at Go!: $(cat "$E2E_TMP/screen.42.1")"
e2e_pass
