# SPDX-License-Identifier: MIT
# The compression notice reaches the terminal: a run at delay 0 fills the history
# within moments, and the terminal is sent "Komprimieren" with its five dots on red,
# in one frame, before the notice is erased again.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_shell
e2e_tmux pipe-pane -t main -o "cat >'$E2E_TMP/output'"
e2e_start_run
e2e_wait_until "grep -qa '41mKomprimieren\.\.\.\.\.' '$E2E_TMP/output'" 30
e2e_keys Escape
e2e_expect_exit 0
e2e_expect_clean_terminal
e2e_pass
