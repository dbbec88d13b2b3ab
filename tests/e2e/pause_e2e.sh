# SPDX-License-Identifier: MIT
# The pause menu and the readme viewer as a user meets them: the centred box with the
# round count and its countdown, "+" and "-", the field redrawn after the menu, "l" with
# the shipped readme, a typed delay of 88 opening the box at the right edge after every
# action until "+" makes it 89, Esc ending the program; and "l" where no readme.txt is.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
cp "$E2E_SRC/data/readme.txt" "$E2E_TMP/run/"
mkdir "$E2E_TMP/empty"
e2e_start_shell

row() { e2e_row "$@" | sed 's/ *$//'; }
# Waits up to five seconds for columns $2 to $3 of row $1 to read $4, then checks them.
wait_for_columns() { e2e_wait_for_eq "row $1, columns $2-$3" "$4" e2e_row "$1" "$2" "$3"; }
# The box's rows, $1 the first screen row, $2 the first column; row 2's count is given as $3.
# With $4 "counting", the separator may show a countdown number already: on a loaded
# machine a second can pass before the box is read (the record shows its first state).
separator='╠════════════════╣'
counting_separator='^╠══════════[ 0-9][0-9]════╣$'
expect_box() {
  local top=$1 left=$2 round=$3 counting=${4:-} line=0 text shown
  while IFS= read -r text; do
    shown=$(e2e_row $((top + line)) "$left" $((left + 17)))
    if [ "$text" = "$separator" ] && [ -n "$counting" ] && [[ $shown =~ $counting_separator ]]; then
      text=$shown
    fi
    e2e_expect_eq "box row $((top + line))" "$text" "$shown"
    e2e_expect_eq "colours of box row $((top + line))" "37 45" \
      "$(e2e_colours $((top + line)) "$left" $((left + 17)))"
    line=$((line + 1))
  done <<EOF
╔════════════════╗
║ Runde $(printf '%8s' "$round") ║
║ l=readme lesen ║
║g=Graph zeichnen║
╠════════════════╣
║r=reset esc=ende║
╚════════════════╝
EOF
}
# The round count in the box's second line, from the row $1 and column $2.
box_round() { e2e_row "$1" $(($2 + 8)) $(($2 + 15)) | tr -d " "; }
# A key opens the centred box; waits until its bottom line, written last, is there.
open_menu() {
  e2e_keys "$1"
  wait_for_columns 15 19 36 '╚════════════════╝'
}
# Only field glyphs (or blanks left by the menu's window) in the rows and columns given.
only_field() { [ -z "$(e2e_row "$1" "$2" "$3" | tr -d 'GKFkf ')" ]; }

e2e_start_run
e2e_wait_until '[ "$(e2e_flags)" = "1 0" ]' 5
e2e_wait_until "e2e_field_ok 2>/dev/null" 5

# A key during the run: the centred box on magenta over the field, the run held.
e2e_record
open_menu z
round=$(box_round 10 19)
[[ "$round" =~ ^[1-9][0-9]*$ ]] || e2e_fail "no round count in the box: [$(e2e_row 10 19 36)]"
expect_box 9 19 "$round" counting
panel_round=$(row 13 62 80 | awk '{ print $1 + 0 }')
((panel_round <= round)) || e2e_fail "the panel shows round $panel_round, the box $round"
only_field 16 19 36 || e2e_fail "row 16 below the box: [$(e2e_row 16 19 36)]"
e2e_expect_eq "cursor hidden in the menu" "1 0" "$(e2e_flags)"
# The countdown: the separator as drawn, 39 after a second, then 38, in columns 30 and
# 31, as the terminal was sent them (a poll may miss the second that one stands).
separators() {
  e2e_region_states 13 19 36 | grep -E "^$separator\$|$counting_separator" | sed -n "1,/38/p"
}
e2e_wait_for_state 13 19 36 '╠══════════38════╣' 10
e2e_expect_eq "the separator's states up to 38" "$separator ╠══════════39════╣ ╠══════════38════╣" \
  "$(separators | tr '\n' ' ' | sed 's/ $//')"
e2e_expect_eq "the round count while the menu waits" "$round" "$(box_round 10 19)"

# "+" and "-" step the delay and show it; "-" stops at 0.
for step in "+|  1" "+|  2" "-|  1" "-|  0" "-|  0" "+|  1" "-|  0"; do
  e2e_keys "${step%%|*}"
  wait_for_columns 13 19 36 "╠Verzögerung: ${step#*|}╣"
done
e2e_expect_eq "colours of the delay line" "37 45" "$(e2e_colours 13 19 36)"

# Any other key closes the menu: the field is drawn again where the box was.
e2e_keys z
e2e_wait_until "e2e_field_ok 2>/dev/null" 5

# "l": the shipped readme in its box over the whole screen, on magenta.
open_menu y
e2e_keys l
perl -MEncode -e '
  local $/; open my $f, "<:raw", $ARGV[0] or die; my $text = <$f>;
  $text =~ s/\x1a.*//s;
  my @lines = split /\r\n?/, $text, -1;
  my $bar = "\x{2550}";
  my @rows = ("\x{2554}" . $bar x 8 . "Readme.txt" . $bar x 60 . "\x{2557}");
  for my $i (0 .. 21) {
    my $line = substr(decode("cp437", $lines[$i] // ""), 0, 78);
    push @rows, "\x{2551}" . $line . " " x (78 - length $line) . "\x{2551}";
  }
  push @rows, "\x{255A}" . $bar x 78 . "\x{255D}", " " x 80;
  binmode STDOUT, ":utf8"; print "$_\n" for @rows' "$E2E_TMP/run/readme.txt" >"$E2E_TMP/readme.rows"
grep -q 'Wiesensimulator' "$E2E_TMP/readme.rows" || e2e_fail "the shipped readme is not as expected"
e2e_wait_until "[ \"\$(e2e_row 25)\" = \"\$(sed -n 25p '$E2E_TMP/readme.rows')\" ]" 5
number=0
while IFS= read -r expected; do
  number=$((number + 1))
  e2e_expect_eq "readme row $number" "$expected" "$(e2e_row "$number")"
  e2e_expect_eq "colours of readme row $number" "37 45" "$(e2e_colours "$number" 1 80)"
done <"$E2E_TMP/readme.rows"
# Esc closes the viewer and nothing more: the field comes back and the run goes on.
e2e_keys Escape
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
e2e_text | grep -q 'Readme.txt' && e2e_fail "the readme is still shown"
seen=$(row 13 62 80 | awk '{ print $1 + 0 }')
e2e_wait_until '[ "$(row 13 62 80 | awk "{ print \$1 + 0 }")" -gt "$seen" ]' 5

# Enter in the menu: the delay typed from column 15 of the separator, the cursor shown.
open_menu y
e2e_keys Enter
wait_for_columns 13 19 36 '╠Verzögerung:    ╣'
e2e_expect_eq "cursor shown for the typed delay" "1 1" "$(e2e_flags)"
e2e_expect_eq "cursor at the typed delay" "33 13" "$(e2e_cursor)"
e2e_keys 8 8
wait_for_columns 13 19 36 '╠Verzögerung: 88 ╣'
e2e_keys Enter

# 88: after every action the box at the right edge, below the panel's counters, no
# countdown, the changed cell blinking until a key.
wait_for_columns 19 63 80 '╚════════════════╝'
e2e_expect_eq "cursor hidden again" "1 0" "$(e2e_flags)"
right_round=$(box_round 14 63)
expect_box 13 63 "$right_round"
only_field 20 63 80 || e2e_fail "row 20 below the box: [$(e2e_row 20 63 80)]"
# "row column fg" of the cell that the panel names, and of the field's blinking cells.
named_cell() {
  e2e_row 24 62 79 | perl -ne 'print "$2 $1 97" if m{^   \.\.auf +(\d+)/ *(\d+)!   $}'
}
blinking() { e2e_styled_cells | awk '$2 <= 60 && $6 == 1 { print $1, $2, $4 }'; }
e2e_poll '[ -n "$(named_cell)" ] && [ "$(blinking)" = "$(named_cell)" ]' 
[ -n "$(named_cell)" ] || e2e_fail "row 24 names no cell: [$(e2e_row 24 62 79)]"
e2e_expect_eq "the one blinking cell, the changed one" "$(named_cell)" "$(blinking)"
# Longer than a countdown's first step, as this machine counts it now: the right-edge
# box counts nothing down, neither on the screen nor in any frame sent meanwhile.
e2e_record
e2e_steps 1500
e2e_expect_eq "the separator after a while" "$separator" "$(e2e_row 17 63 80)"
e2e_region_states 17 63 80 | grep -E "$counting_separator" &&
  e2e_fail "the right-edge box showed a countdown"
# A key closes it; the next action opens it again, with the next round's count.
e2e_keys z
e2e_wait_until "[ \"\$(box_round 14 63)\" != '$right_round' ]" 5
e2e_wait_for_text '╔════════════════╗' 5
expect_box 13 63 "$(box_round 14 63)"

# "+" makes the delay 89: shown, then the box stays where it was, and no menu opens
# any more while the panel's round count runs on over the box's top line.
e2e_keys +
wait_for_columns 17 63 80 '╠Verzögerung:  89╣'
e2e_keys z
runde() { e2e_row 13 62 80 | perl -CS -Mutf8 -ne 'print $1 if /^ *(\d+)\. Runde  ═╗$/'; }
e2e_wait_until '[ -n "$(runde)" ]' 5
first_round=$(runde)
e2e_wait_until '[ "$(runde)" -gt "$first_round" ]' 5
[[ "$(e2e_row 14 63 80)" =~ ^'║ Runde '[\ 0-9]{8}' ║'$ ]] || e2e_fail "box row 14: [$(e2e_row 14 63 80)]"
while IFS='|' read -r number text; do
  e2e_expect_eq "box row $number left standing" "$text" "$(e2e_row "$number" 63 80)"
done <<'EOF'
15|║ l=readme lesen ║
16|║g=Graph zeichnen║
17|╠Verzögerung:  89╣
18|║r=reset esc=ende║
19|╚════════════════╝
EOF

# Esc: the program ends with status 0 and leaves the terminal as it found it.
e2e_keys Escape
e2e_expect_exit 0
e2e_expect_clean_terminal
e2e_wait_for_text 'c o n t i n u e s' 5

# No readme.txt, then one that opens but cannot be read (the process's own memory,
# whose first page is not mapped, reads as a regular file that fails with an
# input/output error): the message in the menu's window, the rest of the screen
# unchanged, and the run goes on.
e2e_run "clear; cd '$E2E_TMP/empty'"
e2e_start_run
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
outside() { awk '!($1 >= 9 && $1 <= 16 && $2 >= 19 && $2 <= 36)'; }
for readme in missing unreadable; do
  [ "$readme" = unreadable ] && ln -s /proc/self/mem "$E2E_TMP/empty/readme.txt"
  open_menu z
  before=$(e2e_cells)
  e2e_keys l
  e2e_wait_until '[ "$(e2e_colours 16 19 36)" = "37 45" ] && e2e_text | grep -q "nicht gefunden!"' 5
  while IFS='|' read -r number text; do
    e2e_expect_eq "$readme: row $number of the window" "$text" "$(e2e_row "$number" 19 36)"
    e2e_expect_eq "$readme: colours of row $number of the window" "37 45" \
      "$(e2e_colours "$number" 19 36)"
  done <<'EOF'
9|Datei readme.txt  
10|nicht gefunden!   
11|                  
12|                  
13|                  
14|                  
15|                  
16|                  
EOF
  e2e_expect_eq "$readme: the screen outside the window" "$(outside <<<"$before")" \
    "$(e2e_cells | outside)"
  e2e_keys x
  e2e_wait_until "e2e_field_ok 2>/dev/null" 5
  rm -f "$E2E_TMP/empty/readme.txt"
done

# The same from the box at the right edge, in its window there; the field is redrawn
# after it, and the next action opens the box again.
open_menu y
e2e_keys Enter 8 8 Enter
wait_for_columns 19 63 80 '╚════════════════╝'
e2e_keys l
e2e_wait_until '[ "$(e2e_colours 20 63 80)" = "37 45" ]' 5
while IFS='|' read -r number text; do
  e2e_expect_eq "row $number of the right-edge window" "$text" "$(e2e_row "$number" 63 80)"
done <<'EOF'
13|Datei readme.txt  
14|nicht gefunden!   
15|                  
20|                  
EOF
e2e_expect_eq "colours of the right-edge window" "37 45" "$(for n in 13 14 15 16 17 18 19 20; do
  e2e_colours "$n" 63 80
done | sort -u)"
e2e_keys x
wait_for_columns 19 63 80 '╚════════════════╝'
wait_for_columns 14 63 70 '║ Runde '
# The window's last row, blank on magenta before, is black again: the screen was redrawn.
e2e_expect_eq "colours of row 20 at the right edge" "37 40" "$(e2e_colours 20 63 80)"
e2e_keys Escape
e2e_expect_exit 0
e2e_expect_clean_terminal
e2e_pass
