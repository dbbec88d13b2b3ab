# SPDX-License-Identifier: MIT
# The settings dialog as a user meets it: the intro screen row by row, the tips cycling
# on row 14, the switch messages on row 10, the entry with its echo and defaults, the
# placed field with its status panel and the blinking "Go!", the running simulation,
# switches carried into the next run, and Esc at a prompt ending the program.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_shell

# A row's text without its trailing blanks (so also: nothing else on the row).
row() { e2e_row "$@" | sed 's/ *$//'; }
expect_row() { e2e_expect_eq "row $1" "$2" "$(row "$1")"; }
# Waits up to five seconds for row $1 to read $2, then checks it.
wait_for_row() { e2e_wait_for_eq "row $1" "$2" row "$1"; }
# Characters, not bytes, whatever the locale.
length() { printf '%s' "$1" | perl -CS -ne 'print length'; }

e2e_start_program
e2e_wait_for_text 'Millisekunden' 10

# The intro, row by row (row 14 holds the tip, checked below).
intro=$(
  cat <<'EOF'
1|
2| G R U M B O L T !
3|
4|GRUMBOLT ist kein Spiel- sondern der ultimative Wiesensimulator. Die Regeln:
5|Jede Runde wird ein Feld "gewürfelt". Der Inhalt wird folgendermassen verändert:
6| -Auf leeren Feldern (auch tote Tiere) wächst immer Gras
7| -Gras wird von Kaninchen gefressen, wenn welche auf einem Nebenfeld sind
8| -Kanichen werden von Füchsen gefressen und verhungern ohne Gras in der Nähe
9| -Füchse verhungern, wenn es auf den Nachbarfeldern keine Kaninchen gibt
10|
11|Auf einem Feld, das allen Arten Lebensraum bietet, stellt sich ein natürliches
12|Gleichgewicht ein, das nur durch den Menschen (Esc) gestört werden kann..
13|
15|
16|Die Einstellungen:
17|
18|Verzögerung in Millisekunden (bis 3000):
19|
20|
21|
22|
23|
24|
25|
EOF
)
while IFS='|' read -r number text; do
  expect_row "$number" "$text"
  [ "$number" = 14 ] || e2e_expect_eq "colours of row $number" "37 40" "$(e2e_colours "$number" 1 80)"
done <<<"$intro"
# The prompt's trailing blank: the cursor waits one column behind it.
e2e_expect_eq "cursor at the delay prompt" "42 18" "$(e2e_cursor)"
e2e_expect_eq "alternate screen on, cursor shown in the dialog" "1 1" "$(e2e_flags)"

# The eight tips in their order; the first shown is drawn at random.
tips=(
  'Tip-of-the-day: |Verzögerung 88 bewirkt eine Pause nach jeder Aktion!!'
  'TIP: |Schon 6x>Eingabe< reicht für einen Durchlauf mit den Voreinstellungen..'
  'Tip-des-Tages: |Schalter "p" und "a"! Einfach mal drücken...!'
  'Info: |Ab GRUMBOLT 1.10 gibts Reset("r"), ab 2.00 Kurven("g")!'
  'Tips durchsehen: |Ab GRUMBOLT 1.21. Einfach irgendeine Taste drücken...'
  'Noch schneller!! |Bei Breiten >60 entfällt die Auswertung ganz.'
  'Neu! |..in GRUMBOLT 2.20: in der Pause Verzögerung ändern mit +, -, >Eingabe<!'
  'Schon gewusst? |Die Verzögerung beinflusst auch das Zeichen der Verlaufskurven!'
)
tip_text() { printf '%s' "${tips[$1]%%|*}${tips[$1]#*|}"; }
# The tip with index $1 on row 14: heading bright, tip light grey, the rest of the row cleared.
expect_tip() {
  local heading=${tips[$1]%%|*}
  wait_for_row 14 "$(tip_text "$1")"
  e2e_expect_eq "colours of the heading \"$heading\"" "97 40" "$(e2e_colours 14 1 ${#heading})"
  e2e_expect_eq "colours of tip $1 and the rest of row 14" "37 40" \
    "$(e2e_colours 14 $((${#heading} + 1)) 80)"
}

first=
for i in "${!tips[@]}"; do
  [ "$(row 14)" = "$(tip_text "$i")" ] && first=$i
done
[ -n "$first" ] || e2e_fail "row 14 holds none of the tips: [$(row 14)]"
expect_tip "$first"

# Every key that is neither a digit nor a command shows the next tip, once round the
# cycle and one more; a cursor key shows one tip, and the digit after it still counts.
step=0
for key in x Q Space Down 5 z '#' F1 A; do
  e2e_keys "$key"
  case $key in
    5)
      wait_for_row 18 "Verzögerung in Millisekunden (bis 3000): 5"
      continue
      ;;
    F1) step=$((step + 1)) ;; # a function key's two halves: two tips
  esac
  step=$((step + 1))
  expect_tip $(((first + step) % 8))
done

# The switches: bright messages on row 10 from column 15, each clearing the one before,
# and the entry going on right behind its digits.
switch_row() { printf '%14s%s' '' "$1"; }
while IFS='|' read -r key message; do
  e2e_keys "$key"
  wait_for_row 10 "$(switch_row "$message")"
  e2e_expect_eq "colours of the message \"$message\"" "97 40" \
    "$(e2e_colours 10 15 $((14 + ${#message})))"
  e2e_expect_eq "the cursor back at the entry after \"$key\"" "43 18" "$(e2e_cursor)"
done <<'EOF'
a|Aufzeichnung ausgeschaltet
p|Pause vor Komprimieren(=Datenverlust) an
p|Pause vor Komprimieren(=Datenverlust) aus
p|Pause vor Komprimieren(=Datenverlust) an
a|Aufzeichnung eingeschaltet
s|Diesen Schalter gibt es nicht mehr!
a|Aufzeichnung ausgeschaltet
EOF
e2e_expect_eq "columns 1 to 14 of row 10 untouched" "" "$(row 10 1 14)"

# Digits echo behind the 5; Backspace blanks them again; Enter on the empty entry writes
# a blank and the default.
e2e_keys 0
wait_for_row 18 "Verzögerung in Millisekunden (bis 3000): 50"
e2e_keys BSpace BSpace
wait_for_row 18 "Verzögerung in Millisekunden (bis 3000):"
e2e_expect_eq "cursor after two Backspaces" "42 18" "$(e2e_cursor)"
e2e_keys Enter
wait_for_row 18 "Verzögerung in Millisekunden (bis 3000):  0"

# The prompts with the figures computed from the values entered, each answered by Enter.
while IFS='|' read -r number prompt echo; do
  wait_for_row "$number" "${prompt% }"
  e2e_expect_eq "cursor behind the prompt of row $number" "$(($(length "$prompt") + 1)) $number" \
    "$(e2e_cursor)"
  [ -z "$echo" ] && break
  e2e_keys Enter
  wait_for_row "$number" "$prompt $echo"
done <<'EOF'
20|Wie breit soll das Feld sein(1-80, auto=60)? |60
21|...und wie hoch(1-25, auto=25)? |25
23|Graswuchs(0-1499, auto=376)? |376
24|Wieviele Kaninchen(0-1124, auto=374)? |374
25|Jetzt noch die Füchse(0-750, auto=150)... |
EOF
for number in 19 22; do expect_row "$number" ""; done

# Enter at the fox prompt: the placed field, the panel's first update and "Go!".
e2e_keys Enter
e2e_wait_for_text 'Go!' 5
e2e_wait_until "e2e_field_ok 2>/dev/null" 5
e2e_field_ok || e2e_fail "the placed field is not drawn as it should be"
# row | first and last column | text | colours
panel=$(
  cat <<'EOF'
3|61|80|      1. Aktion|37 40
5|61|80|  600 leere Felder|37 40
7|61|62||37 40
7|63|74| 376 Gräser|37 42
7|75|80||37 40
9|61|61||37 40
9|62|76| 374 Kaninchen|37 44
9|77|80||37 40
11|61|62||37 40
11|63|74| 150 Füchse|37 41
11|75|80||37 40
13|61|80|        0. Runde|37 40
23|61|80||37 40
24|61|61||37 40
24|65|80||37 40
EOF
)
while IFS='|' read -r number from to text colours; do
  e2e_expect_eq "row $number, columns $from-$to" "$text" "$(row "$number" "$from" "$to")"
  e2e_expect_eq "colours of row $number, columns $from-$to" "$colours" \
    "$(e2e_colours "$number" "$from" "$to")"
done <<<"$panel"
for number in 1 2 4 6 8 10 12 14 15 16 17 18 19 20 21 22 25; do
  e2e_expect_eq "panel area of row $number" "" "$(row "$number" 61 80)"
done
e2e_expect_eq "the start prompt" "Go!" "$(row 24 62 64)"
e2e_expect_eq "\"Go!\" blinking bright white on red" "24 62 G 97 41 1
24 63 o 97 41 1
24 64 ! 97 41 1
24 65 _ 37 40 0" "$(e2e_styled_cells | awk '$1 == 24 && $2 >= 62 && $2 <= 65')"
e2e_expect_eq "cursor behind \"Go!\"" "65 24" "$(e2e_cursor)"

# A tip over the field covers all of row 14; a switch message row 10 from column 15.
e2e_keys x
expect_tip $(((first + step + 1) % 8))
e2e_keys s
e2e_wait_until "[ \"\$(row 10 15 80)\" = 'Diesen Schalter gibt es nicht mehr!' ]" 5
e2e_expect_eq "colours of row 10 from column 15" "97 40" "$(e2e_colours 10 15 80)"
e2e_expect_eq "field cells left of the message" "" "$(row 10 1 14 | tr -d 'GKF ')"

# Enter at "Go!": the simulation runs, the panel counting beside the field.
e2e_keys Enter
e2e_wait_until '[ "$(e2e_flags)" = "1 0" ]' 5
e2e_wait_until "[ \"\$(row 13 62 80)\" != '       0. Runde' ]" 5
rounds() { row 13 62 80 | awk '{ print $1 + 0 }'; }
seen=$(rounds)
e2e_wait_until '[ "$(rounds)" -gt "$seen" ]' 5
e2e_keys z # the pause menu holds the run, so the panel stands still to be read
e2e_wait_for_text 'l=readme lesen' 5
e2e_wait_until "e2e_field_ok 60 8 2>/dev/null" 5

# A number wider than its field pushes its label to the right, nothing else moves it.
label_ok() { # row first width label: the number right-aligned in width columns, or longer
  row "$1" "$2" 80 | WIDTH=$3 LABEL=$4 perl -CS -MEncode -e '
    my $label = decode("UTF-8", $ENV{LABEL});
    $_ = <STDIN>; chomp;
    exit 1 unless /^( *)(\d+)\Q$label\E$/;
    exit(length($1 . $2) == ($ENV{WIDTH} > length($2) ? $ENV{WIDTH} : length($2)) ? 0 : 1)' 
}
while IFS='|' read -r number from width label colours; do
  label_ok "$number" "$from" "$width" "$label" ||
    e2e_fail "row $number from column $from: [$(row "$number" "$from" 80)]"
  e2e_expect_eq "colours of row $number, label \"$label\"" "$colours" \
    "$(e2e_colours "$number" "$from" "$(($(length "$(row "$number")") - 1))")"
done <<'EOF'
3|63|5|. Aktion|37 40
5|62|4| leere Felder|37 40
7|63|4| Gräser|37 42
9|62|4| Kaninchen|37 44
11|63|4| Füchse|37 41
13|62|8|. Runde|37 40
EOF
# The event and the cell it happened at, on the event's background.
event=$(row 23 62 79)
case $event in
  'Gras gewachsen...') backgrounds='37 42' ;;
  'Gras gefressen...') backgrounds='37 44' ;;
  'Kaninchen tot...') backgrounds='37 41|37 40' ;;
  'Fuchs verhungert..') backgrounds='37 40' ;;
  *) e2e_fail "no event message on row 23: [$event]" ;;
esac
colours=$(e2e_colours 23 62 79)
[[ "|$backgrounds|" == *"|$colours|"* ]] || e2e_fail "the event \"$event\" in colours $colours"
e2e_expect_eq "colours of the cell's line" "$colours" "$(e2e_colours 24 62 79)"
[[ "$(e2e_row 24 62 79)" =~ ^'   ..auf '[\ 1-6][0-9]/[\ 1-2][0-9]'!   '$ ]] ||
  e2e_fail "row 24: [$(e2e_row 24 62 79)]"

# "r" in the menu: a new run's dialog, where the switches keep their state: recording
# was left off and the pause before compressing on.
e2e_keys r
e2e_wait_for_text 'Millisekunden' 5
expect_row 4 "GRUMBOLT ist kein Spiel- sondern der ultimative Wiesensimulator. Die Regeln:"
e2e_keys a
wait_for_row 10 "$(switch_row 'Aufzeichnung eingeschaltet')"
e2e_keys p
wait_for_row 10 "$(switch_row 'Pause vor Komprimieren(=Datenverlust) aus')"

# Esc at the width prompt ends the program: status 0, the closing line left on the
# normal screen, the terminal as it was.
e2e_keys Enter
e2e_wait_for_text 'Wie breit soll' 5
e2e_keys Escape
e2e_expect_exit 0
e2e_expect_clean_terminal
e2e_wait_for_text '$ ' 5
closing='t h e   G R U M B O L T   c o n t i n u e s . . .'
e2e_text | grep -qxF "$closing" || e2e_fail "the closing line is not on the normal screen"
e2e_text | grep -qE 'GRUMBOLT ist|Go!|Runde' && e2e_fail "the program's screen left on the normal screen"
e2e_pass
