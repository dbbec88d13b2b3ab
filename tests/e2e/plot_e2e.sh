# SPDX-License-Identifier: MIT
# The curve plot in a real terminal: "g" draws Braille dots in green, blue and red; a
# key returns to the field and a centred menu; without the driver file, the error
# text, Enter and a key, and then the menu.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_shell

# The foreground colours (SGR numbers) of the cells that show Braille dots.
braille_colours() {
  e2e_cells | perl -CS -ane 'print "$F[3]\n" if $F[2] =~ /^[\x{2801}-\x{28FF}]$/' | sort -u |
    tr '\n' ' '
}

braille_count() {
  e2e_cells | perl -CS -ane '$n++ if $F[2] =~ /^[\x{2800}-\x{28FF}]$/; END { print $n + 0 }'
}

# The centred pause menu's key line, at screen row 12, columns 19 to 36.
menu_line() {
  e2e_text | sed -n 12p | perl -CS -ne 'print substr($_, 18, 18)'
}

open_menu_and_plot() {
  e2e_keys x
  e2e_wait_until '[ "$(menu_line)" = "║g=Graph zeichnen║" ]' 10
  e2e_keys g
}

cp "$E2E_SRC/data/BRAILLE.BGI" "$E2E_TMP/run/"
e2e_start_run --seed 1
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
# Let the history gather a good many samples: the status panel counts the rounds on
# row 13. (Row 3's action count is the place of the compression notice, which a fast
# build at delay 0 shows in nearly every frame.)
rounds() {
  e2e_row 13 62 80 | tr -dc 0-9
}
e2e_wait_until '[ "$(rounds)" -ge 100000 ] 2>/dev/null' 20
open_menu_and_plot
# At delay 0 the whole plot is drawn at once.
e2e_wait_until '[ "$(braille_colours)" = "31 32 34 " ]' 10
e2e_expect_eq "Braille colours (red, green, blue)" "31 32 34 " "$(braille_colours)"
e2e_text | grep -q 'Fehler' && e2e_fail "the plot reported an error"

e2e_keys q
e2e_wait_until '[ "$(menu_line)" = "║g=Graph zeichnen║" ]' 10
e2e_expect_eq "Braille cells after the plot" 0 "$(braille_count)"
e2e_expect_eq "the field's first row left of the menu" 18 \
  "$(e2e_text | sed -n 1p | perl -CS -ne 'print scalar(() = substr($_, 0, 18) =~ /[GKFkf ]/g)')"
e2e_keys Escape
e2e_expect_exit 0
e2e_expect_clean_terminal

# From a directory without the driver file.
rm "$E2E_TMP/run/BRAILLE.BGI"
e2e_start_run --seed 2
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
open_menu_and_plot
e2e_wait_for_text "Fehler: Device driver file not found (BRAILLE.BGI)" 10
e2e_expect_eq "the error's row" "Fehler: Device driver file not found (BRAILLE.BGI)" \
  "$(e2e_text | sed -n 1p | sed 's/ *$//')"
e2e_expect_eq "Braille cells on the error screen" 0 "$(braille_count)"
e2e_keys Enter
e2e_steps 300
# EndPlot still waits for its key: the error stays until then.
e2e_text | grep -qF "Fehler: " || e2e_fail "the error went before the key after Enter"
e2e_keys q
e2e_wait_until '[ "$(menu_line)" = "║g=Graph zeichnen║" ]' 10
e2e_text | grep -qF "Fehler: " && e2e_fail "the error text stayed after the key"
e2e_keys Escape
e2e_expect_exit 0
e2e_expect_clean_terminal
e2e_pass
