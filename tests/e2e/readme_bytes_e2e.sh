# SPDX-License-Identifier: MIT
# A readme.txt of every byte value and of hostile control sequences reaches the terminal
# as glyphs only: the pane's title, clipboard, screen mode and cursor stay as they were,
# the box shows each byte's code page 437 glyph, the console's own rules act on bell,
# backspace and a lone line feed, and Esc closes the viewer and then ends the program.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# The file: the byte values in lines of 32 (bell, backspace, line feed, carriage return and
# Ctrl-Z come in lines of their own further down), then the sequences, then the end.
perl -e '
  my %own = map { $_ => 1 } 7, 8, 10, 13, 26;
  my @lines;
  for my $start (map { $_ * 32 } 0 .. 7) {
    push @lines, join "", map { chr } grep { !$own{$_} } $start .. $start + 31;
  }
  push @lines,
    "bell>\x07<",                       # rings the bell, writes nothing
    "AB\x08C",                          # backspace: C covers B
    "\e]0;pwned\x07",                   # window title
    "\e]52;c;cHduZWQ=\x07",             # clipboard
    "\ec",                              # full reset
    "\xc2\x9b2J",                       # CSI as UTF-8, then erase display
    "\e[?1049l",                        # leave the alternate screen
    "\e[31mred\e[0m",                   # colour
    "\e[?25h\e[?1000h\ePq\e\\",         # cursor on, mouse on, a device control string
    "\x9b?1049l",                       # CSI as one byte
    "x\ny";                             # a line feed alone: y one row down
  print join("", map { "$_\r\n" } @lines), "\x1a", "after the end\r\n\e]0;late\x07\r\n";
' >"$E2E_TMP/run/readme.txt"

# The screen expected. Glyphs from the standard tables, not from the program: the control
# range and 127 by their pictures, the upper half by the system's code page 437.
perl -MEncode -e '
  my @control = map { chr hex } qw(20 263A 263B 2665 2666 2663 2660 2022 25D8 25CB 25D9
    2642 2640 266A 266B 263C 25BA 25C4 2195 203C B6 A7 25AC 21A8 2191 2193 2192 2190 221F
    2194 25B2 25BC);
  sub glyphs { join "", map { my $b = ord; $b < 32 ? $control[$b] : $b == 127 ? "\x{2302}"
    : decode("cp437", chr $b) } split //, shift }
  local $/; open my $f, "<:raw", $ARGV[0] or die; my $text = <$f>;
  $text =~ s/\x1a.*//s;
  my @lines = split /\r\n/, $text;
  my $side = "\x{2551}";
  sub boxed { my $t = shift; $side . $t . " " x (78 - length $t) . $side }
  my @rows;
  for my $line (@lines[0 .. 17]) {
    $line =~ s/\x07//g;          # the bell writes nothing
    $line =~ s/.\x08//g;         # backspace: the next glyph covers the one before
    push @rows, boxed(glyphs($line));
  }
  # The lone line feed: x, then y one row down and one column on, the border behind it;
  # the bottom border ends in the last cell, so everything moved up by one row, the top
  # border off the screen.
  push @rows, $side . "x" . " " x 78, "  y" . " " x 76 . $side;
  push @rows, boxed("") for 1 .. 3;
  push @rows, "\x{255A}" . "\x{2550}" x 78 . "\x{255D}", " " x 80;
  binmode STDOUT, ":utf8"; print "$_\n" for @rows' "$E2E_TMP/run/readme.txt" >"$E2E_TMP/expected"

e2e_start_shell
e2e_tmux set-option -g set-clipboard on >/dev/null
e2e_tmux set-hook -g alert-bell "run-shell \"touch '$E2E_TMP/bell'\""

# The detectors work here: a title and a clipboard set from the shell are seen.
e2e_run "printf '\\033]2;%s\\007\\033]52;c;%s\\007' before \$(printf probe | base64); clear"
e2e_wait_until '[ "$(e2e_format "#{pane_title}")" = before ]' 5
e2e_wait_until 'e2e_tmux show-buffer 2>/dev/null | grep -qx probe' 5
e2e_tmux delete-buffer
e2e_run 'printf "\a"; clear'
e2e_wait_until "[ -e '$E2E_TMP/bell' ]" 5
rm "$E2E_TMP/bell"

state='#{pane_title}|alternate #{alternate_on}|cursor #{cursor_flag}|insert #{insert_flag}|keypad #{keypad_cursor_flag} #{keypad_flag}|mouse #{mouse_any_flag} #{mouse_button_flag} #{mouse_standard_flag} #{mouse_all_flag} #{mouse_sgr_flag}|wrap #{wrap_flag}|origin #{origin_flag}|scroll #{scroll_region_upper}-#{scroll_region_lower}|mode #{pane_in_mode}|size #{pane_width}x#{pane_height}'

e2e_start_run
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
e2e_keys z
e2e_wait_for_text 'r=reset esc=ende' 5
before=$(e2e_format "$state")
e2e_expect_eq "state in the menu" "before|alternate 1|cursor 0" "$(cut -d'|' -f1-3 <<<"$before")"
[ -e "$E2E_TMP/bell" ] && e2e_fail "a bell before the readme"

e2e_keys l
e2e_poll "[ \"\$(e2e_tmux capture-pane -t main -p -N)\" = \"\$(cat '$E2E_TMP/expected')\" ]"
number=0
while IFS= read -r expected; do
  number=$((number + 1))
  e2e_expect_eq "readme row $number" "$expected" "$(e2e_row "$number")"
  e2e_expect_eq "colours of readme row $number" "37 45" "$(e2e_colours "$number" 1 80)"
done <"$E2E_TMP/expected"
# A few glyphs by name, as a reader would look for them.
e2e_expect_eq "row 1, columns 1-4: the border, byte 0 blank, 1 and 2" "║ ☺☻" "$(e2e_row 1 1 4)"
e2e_expect_eq "the escape glyph before the title sequence" "←]0;pwned" "$(e2e_row 11 2 10)"
grep -qF '~⌂' <(e2e_row 4) || e2e_fail "126 and 127 not as ~⌂: [$(e2e_row 4)]"
e2e_expect_eq "state with the readme shown" "$before" "$(e2e_format "$state")"
e2e_expect_eq "paste buffers" "" "$(e2e_tmux list-buffers)"
e2e_wait_until "[ -e '$E2E_TMP/bell' ]" 5

# Esc closes the viewer only; the field comes back, and Esc in the run ends the program.
e2e_keys Escape
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
e2e_expect_eq "state after the readme" "$before" "$(e2e_format "$state")"
e2e_keys Escape
e2e_expect_exit 0
e2e_expect_clean_terminal
e2e_expect_eq "the title at the end" before "$(e2e_format '#{pane_title}')"
e2e_expect_eq "paste buffers at the end" "" "$(e2e_tmux list-buffers)"
e2e_pass
