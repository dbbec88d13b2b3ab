# SPDX-License-Identifier: MIT
# The field in its glyphs and colours, and Ctrl-C: status 130, the terminal as before.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_shell

e2e_start_run --seed 1
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
e2e_field_ok || e2e_fail "the field is not drawn as it should be"
e2e_expect_eq "alternate screen on, cursor hidden during a run" "1 0" "$(e2e_flags)"

e2e_keys C-c
e2e_expect_exit 130
e2e_expect_clean_terminal
e2e_wait_for_text '$ '
if e2e_text | grep -q 'GGG'; then e2e_fail "the field is still on the normal screen"; fi
e2e_pass
