#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The layer check itself: on a small tree of two layers it passes what keeps to them
# and fails, naming the file and line, each kind of include that does not.
set -u
check=$(dirname "$0")/check_layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# One case: a name, the file to add to the clean tree, its text, the expected exit
# status and a text the report must hold ("" for none).
run_case() {
  local name=$1 file=$2 text=$3 status=$4 expected=$5
  local tree=$work/$name
  mkdir -p "$tree/low" "$tree/high"
  printf 'low:\nhigh: low\nmain: high\n' >"$tree/layers.txt"
  printf '#include "low/a.h"\n' >"$tree/low/a.cpp"
  printf 'struct A {\n  int x;\n};\n' >"$tree/low/a.h"
  printf '#include "low/a.h"\n#include <vector>\n' >"$tree/high/b.cpp"
  printf 'class B : public A {};\n' >"$tree/high/b.h"
  printf '#include "high/b.h"\n' >"$tree/main.cpp"
  if [ -n "$file" ]; then
    mkdir -p "$(dirname "$tree/$file")"
    printf '%s\n' "$text" >"$tree/$file"
  fi
  local report got
  report=$(bash "$check" "$tree" 2>&1)
  got=$?
  if [ "$got" -ne "$status" ]; then
    echo "FAIL $name: exit $got, expected $status; report: $report"
    failures=$((failures + 1))
  elif [ -n "$expected" ] && [[ $report != *"$expected"* ]]; then
    echo "FAIL $name: the report lacks [$expected]: $report"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

run_case clean "" "" 0 "keeps to the layers"
run_case upward low/c.cpp $'// a comment\n#include "high/b.h"' 1 'low/c.cpp:2: #include "high/b.h": low may not include high'
run_case skips_a_layer main.cpp '#include "low/a.h"' 1 "main may not include low"
run_case unknown_folder other/d.cpp '#include "low/a.h"' 1 "folder other has no line"
run_case no_folder_named high/e.h '#include "b.h"' 1 'names no layer'
run_case spaced_directive low/f.h '  #  include "high/b.h"' 1 "low may not include high"
run_case loose_source g.cpp '' 1 "outside every layer's folder"
run_case declares_a_type_defined_nowhere low/i.h $'struct Upper;\nvoid Take(Upper&);' 0 ""
run_case declares_upward low/j.h 'struct B;' 1 'low/j.h:1: declares B of high: low may not use high'
run_case declares_downward high/k.h 'struct A;' 0 ""
run_case system_and_own high/h.cpp $'#include <high/x.h>\n#include "high/b.h"' 0 ""

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
