# SPDX-License-Identifier: MIT
# The Debian package as a packager checks it: an optimised build of this source with
# a maintainer of its own, packed by cpack, then lintian (pedantic included) finds no
# error and no warning, the hardening is in the program, and the package holds the
# files and fields it should. Needs cpack, dpkg-deb and lintian; skips without them.
source "$(dirname "$0")/lib.sh"
e2e_init_without_tmux "$@"
for tool in cpack dpkg-deb lintian; do
  command -v "$tool" >/dev/null || e2e_skip "$tool is needed to check the package"
done

build="$E2E_TMP/build"
maintainer="Pat Packager <pat@packager.example.net>"
cmake -S "$E2E_SRC" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGRUMBOLT_TESTS=OFF \
  -DGRUMBOLT_MAINTAINER="$maintainer" >"$E2E_TMP/configure.log" 2>&1 ||
  e2e_fail "configure: $(cat "$E2E_TMP/configure.log")"
cmake --build "$build" -j "${E2E_JOBS:-4}" >"$E2E_TMP/build.log" 2>&1 ||
  e2e_fail "build: $(tail -30 "$E2E_TMP/build.log")"
(cd "$build" && cpack -G DEB) >"$E2E_TMP/cpack.log" 2>&1 || e2e_fail "cpack: $(cat "$E2E_TMP/cpack.log")"
deb=$(ls "$build"/grumbolt_*_amd64.deb "$build"/grumbolt_*.deb 2>/dev/null | head -1)
[ -f "$deb" ] || e2e_fail "no package in $build: $(cat "$E2E_TMP/cpack.log")"

# lintian as a packager runs it before publishing: no error, no warning, no pedantic
# tag and no information tag; what it was told to ignore, each with its reason in the
# overrides, and its notes (N:) pass.
lintian -I --pedantic --tag-display-limit 0 "$deb" >"$E2E_TMP/lintian.log" 2>&1
if grep -E '^[EWIP]: ' "$E2E_TMP/lintian.log"; then
  e2e_fail "lintian: $(cat "$E2E_TMP/lintian.log")"
fi

# The same source built again in another folder gives the same bytes, its time stamps
# the date of the changelog's top entry, whatever the time of the build.
cmake -S "$E2E_SRC" -B "$E2E_TMP/again" -DCMAKE_BUILD_TYPE=Release -DGRUMBOLT_TESTS=OFF \
  -DGRUMBOLT_MAINTAINER="$maintainer" >"$E2E_TMP/configure-again.log" 2>&1 ||
  e2e_fail "configure again: $(cat "$E2E_TMP/configure-again.log")"
cmake --build "$E2E_TMP/again" -j "${E2E_JOBS:-4}" >"$E2E_TMP/build-again.log" 2>&1 ||
  e2e_fail "build again: $(tail -30 "$E2E_TMP/build-again.log")"
(cd "$E2E_TMP/again" && env -u SOURCE_DATE_EPOCH cpack -G DEB) >"$E2E_TMP/cpack-again.log" 2>&1 ||
  e2e_fail "cpack again: $(cat "$E2E_TMP/cpack-again.log")"
cmp "$deb" "$E2E_TMP/again/$(basename "$deb")" || e2e_fail "two builds of one source gave different packages"
changelog_date=$(sed -n 's/^ -- .*  //p' "$E2E_SRC/doc/changelog.Debian.in" | head -n 1)
stamp=$(date -u -d "$changelog_date" '+%Y-%m-%d %H:%M')
stamps=$(dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv | awk '{ print $4, $5 }' | sort -u)
e2e_expect_eq "the time stamps of the package's files" "$stamp" "$stamps"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Section)" = science ] || e2e_fail "Section: $(field Section)"
[ "$(field Maintainer)" = "$maintainer" ] || e2e_fail "Maintainer: $(field Maintainer)"
[ "$(field Version)" = "$(sed -nE 's/^project\(grumbolt VERSION ([0-9.]+).*/\1/p' "$E2E_SRC/CMakeLists.txt")-1" ] ||
  e2e_fail "Version: $(field Version)"
dpkg-deb -x "$deb" "$E2E_TMP/root"
root="$E2E_TMP/root/usr"
for file in bin/grumbolt share/man/man1/grumbolt.1.gz share/man/de/man1/grumbolt.1.gz \
  share/bash-completion/completions/grumbolt share/doc/grumbolt/copyright \
  share/doc/grumbolt/changelog.Debian.gz share/doc/grumbolt/changelog.gz \
  share/doc/grumbolt/README.md share/grumbolt/readme.txt; do
  [ -f "$root/$file" ] || e2e_fail "not in the package: /usr/$file"
done
# The changes of each version, the one packaged among them; the user's page links to
# nothing outside the package and names no step of the source tree.
version=$(field Version)
gzip -dc "$root/share/doc/grumbolt/changelog.gz" | grep -q "^## ${version%-*} " ||
  e2e_fail "the upstream changelog has no entry for ${version%-*}"
if grep -nE '\]\([^h#]|make (run|test|install)|doc/' "$root/share/doc/grumbolt/README.md"; then
  e2e_fail "the installed README points into the source tree"
fi
if readelf -S "$root/bin/grumbolt" | grep -q '\.comment'; then
  e2e_fail "the program keeps its .comment section"
fi
gzip -dc "$root/share/doc/grumbolt/changelog.Debian.gz" | tail -1 | grep -qF -- " -- $maintainer  " ||
  e2e_fail "the changelog is not signed by the maintainer: $(gzip -dc "$root/share/doc/grumbolt/changelog.Debian.gz")"
grep -q '^License: Expat' "$root/share/doc/grumbolt/copyright" || e2e_fail "the copyright names no licence"

# The hardening. hardening-check's own verdict for the items it can judge here; the
# stack clash probes are looked for directly (it knows only an older instruction
# sequence), and control-flow protection is asked of the objects where the C
# library's start files carry none, so that no program linked here can have it.
program="$root/bin/grumbolt"
if command -v hardening-check >/dev/null; then
  report=$(hardening-check "$program")
  for item in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
    "Read-only relocations" "Immediate binding"; do
    grep -qE "^ $item: yes" <<<"$report" || e2e_fail "hardening-check, $item: $report"
  done
  start_files=$(g++ -print-file-name=Scrt1.o)
  if readelf -n "$start_files" 2>/dev/null | grep -q 'x86 feature: IBT, SHSTK'; then
    grep -qE "^ Control flow integrity: yes" <<<"$report" || e2e_fail "hardening-check: $report"
  fi
fi
if [ "$(uname -m)" = x86_64 ]; then
  readelf -n "$build/CMakeFiles/grumbolt.dir/src/main.cpp.o" | grep -q 'x86 feature: IBT, SHSTK' ||
    e2e_fail "the objects are built without control-flow protection"
  objdump -d --no-show-raw-insn "$build/grumbolt" |
    grep -A1 -E 'sub +\$0x1000,%rsp' | grep -qE 'orq +\$0x0,\(%rsp\)' ||
    e2e_fail "no stack clash probes in the program"
fi
e2e_pass
