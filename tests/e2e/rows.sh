# SPDX-License-Identifier: MIT
# Sourced after lib.sh by the scripts that check rows files: a row as the program
# writes it, the header, and checks that a file stayed whole.

# A row as the program writes it, and the header.
row='^[0-9]+(,[0-9]+){10}$'
header='run,seed,width,height,start_grass,start_rabbits,start_foxes,round,grass,rabbits,foxes'
# Lines of FILE that are neither: none in a file that stayed whole.
torn_lines() { grep -Evx -e "$row" -e "$header" "$1" | head -3; }
ends_with_line_end() { [ ! -s "$1" ] || [ "$(tail -c 1 "$1" | od -An -c | tr -d ' ')" = '\n' ]; }

# A background job of a script has SIGINT and SIGQUIT ignored; the program is given
# them with their default action, as from an interactive shell. (A command, not a
# function: the job's process id is then the program's.)
with_default_signals=(perl -e '$SIG{INT} = $SIG{QUIT} = "DEFAULT"; exec @ARGV or exit 127')
