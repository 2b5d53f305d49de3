#!/usr/bin/env bash
# The Debian package of a build, made with cpack in a scratch directory and unpacked there (the
# system is not touched): its control fields, its file list with the copyright file and the
# changelog, both programs running from the unpacked tree and telling the package's version, and
# both manual pages well-formed and dated.
#
#     package_test.sh BUILD_DIR
#
# Exits 77 (skipped) when cpack or dpkg-deb is missing. The manual-page check uses groff, or man
# where groff is missing, and is left out with a note when neither is installed.
set -uo pipefail
export LC_ALL=C

build=$(realpath -- "$1") || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/../shell_checks.sh"
need cpack dpkg-deb

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack could not build the package"
  exit 1
fi
debs=("$work"/package/*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
  echo "FAIL: cpack made ${#debs[@]} packages: ${debs[*]}"
  exit 1
fi
deb=${debs[0]}
[[ ${deb##*/} == ftn-tools_2.10-1_*.deb ]] || fail "package file name ${deb##*/}"

# field NAME: the control field's value.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == ftn-tools ]] || fail "Package: $(field Package)"
[[ $(field Version) == 2.10-1 ]] || fail "Version: $(field Version)"
[[ $(field Section) == utils ]] || fail "Section: $(field Section)"
[[ $(field Maintainer) == *@* ]] || fail "Maintainer: $(field Maintainer)"
[[ $(field Description) == *echo-list*areas-file* ]] || fail "Description: $(field Description)"
# The programs carry their C++ runtime; the C library is the one they load.
[[ $(field Depends) == *"libc6 "* ]] || fail "Depends lacks libc6: $(field Depends)"

dpkg-deb -c "$deb" | awk '{ print $6 }' >"$work/contents"
for path in ./usr/bin/plover ./usr/bin/kestrel ./usr/share/man/man1/plover.1.gz \
  ./usr/share/man/man1/kestrel.1.gz ./usr/share/doc/ftn-tools/copyright \
  ./usr/share/doc/ftn-tools/changelog.Debian.gz; do
  grep -q -x -F "$path" "$work/contents" || fail "the package holds no $path"
done
root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb cannot unpack the package"
doc=$root/usr/share/doc/ftn-tools
grep -q "free of charge" "$doc/copyright" || fail "the copyright file does not state the terms"
[[ $(zcat -- "$doc/changelog.Debian.gz" | head -n 1) == "ftn-tools ($(field Version)) "* ]] ||
  fail "the changelog does not begin with version $(field Version)"

# The unpacked programs: the syntax line with status 2, then a real run each.
runs=$work/runs
mkdir "$runs"
printf 'FIDONEWS  The FidoNet newsletter\r\nNET_DEV  Technical standards\r\n' >"$runs/echoes.txt"
printf 'Origin line\r\nEchoArea FIDONEWS C:\\SQUISH\\FNEWS 1:234/5\r\n' >"$runs/squish.cfg"
check_program() {
  local name=$1 title=$2 key=$3 out status
  shift 3
  out=$(cd "$runs" && "$root/usr/bin/$name" 2>&1)
  status=$?
  [[ $status -eq 2 ]] || fail "$name without arguments exits $status, not 2"
  [[ $out == *"$title"*Syntax:* ]] || fail "$name without arguments prints: $out"
  out=$(cd "$runs" && "$root/usr/bin/$name" "$@" 2>&1)
  status=$?
  [[ $status -eq 0 && $out == *"Finished sucessfully"* ]] ||
    fail "$name $* exits $status and prints: $out"
  [[ -s $runs/$key ]] || fail "$name $* made no $key"
  out=$("$root/usr/bin/$name" --version 2>&1)
  [[ $out == "$name $(field Version | cut -d- -f1) "* ]] || fail "$name --version prints: $out"
}
check_program plover "Plover 2.10 Gamma-1" BACKBONE.KEY compile echoes.txt backbone
check_program kestrel "Kestrel 2.10 Gamma-1" SQUISH.KEY index squish_10 squish.cfg

# Each manual page renders without a warning and has the sections a reader looks for.
for page in "$root"/usr/share/man/man1/{plover,kestrel}.1.gz; do
  name=${page##*/}
  name=${name%%.*}
  if have groff; then
    zcat -- "$page" | groff -man -Tutf8 -z -ww 2>"$work/warnings"
    text=$(zcat -- "$page" | groff -man -Tutf8 -P-cbou 2>/dev/null)
  elif have man; then
    MANWIDTH=80 man --warnings=w -l "$page" >/dev/null 2>"$work/warnings"
    text=$(MANWIDTH=80 MAN_KEEP_FORMATTING= man -l "$page" 2>/dev/null | col -b)
  else
    echo "NOTE: neither groff nor man is installed: $name.1 is not checked"
    continue
  fi
  [[ ! -s $work/warnings ]] || fail "$name.1 warns: $(cat "$work/warnings")"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES "SEE ALSO"; do
    grep -q -x -F "$section" <<<"$text" || fail "$name.1 has no $section section"
  done
  grep -q -E "^ *$name +- " <<<"$text" || fail "$name.1 does not name $name in its NAME section"
  th='^\.TH [A-Z]+ 1 "[0-9]{4}-[0-9]{2}-[0-9]{2}" "[A-Za-z]+ [0-9]'
  zcat -- "$page" | head -n 1 | grep -q -E "$th" ||
    fail "$name.1 has no date and version in .TH"
done

finish "package checks of ${deb##*/}"
