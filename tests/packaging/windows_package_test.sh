#!/usr/bin/env bash
# The ZIP package of a Windows build, made with cpack in a scratch directory and unpacked there: its
# file list, CR LF texts (the licence and the Windows fidoconfig among them), programs that need no
# DLL beside them, and both programs running from the unpacked folder under wine on the samples it
# holds, the fidoconfig giving the key file of the POSIX sample's.
#
#     windows_package_test.sh BUILD_DIR [WINE]
#
# Exits 77 (skipped) when cpack, unzip or wine is missing.
set -uo pipefail
export LC_ALL=C WINEDEBUG=${WINEDEBUG:--all}

build=$(realpath -- "$1") || exit 1
wine=${2:-wine}
source "$(dirname "${BASH_SOURCE[0]}")/../shell_checks.sh"
need cpack unzip "$wine"

if ! cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" \
  2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack could not build the package"
  exit 1
fi
zip=$work/package/ftn-tools-2.10-win64.zip
[[ -f $zip ]] || { ls "$work/package"; echo "FAIL: no ftn-tools-2.10-win64.zip"; exit 1; }

unzip -Z1 "$zip" | sort >"$work/contents"
# The programs, their text pages, the README, the licence and every sample of examples/ (scripts
# aside), with the Windows samples of examples/windows/ in place of the POSIX husky/.
examples=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../examples" && pwd)
{
  printf '%s\n' LICENSE.txt README.txt kestrel.exe kestrel.txt plover.exe plover.txt examples/
  (cd "$examples" && find . -mindepth 1 -type d ! -path './windows*' ! -path './husky*' \
    -printf 'examples/%P/\n')
  (cd "$examples" && find . -type f ! -path './windows/*' ! -path './husky/*' ! -name '*.sh' \
    ! -name CMakeLists.txt ! -name '.*' -printf 'examples/%P\n')
  (cd "$examples/windows" && find . -mindepth 1 -type d -printf 'examples/%P/\n')
  (cd "$examples/windows" && find . -type f -printf 'examples/%P\n')
} | sed 's|^|ftn-tools-2.10-win64/|' | sort >"$work/expected"
diff "$work/expected" "$work/contents" || fail "the package holds other files than these"

unzip -q "$zip" -d "$work/root" || { echo "FAIL: cannot unpack the package"; exit 1; }
root=$work/root/ftn-tools-2.10-win64
for text in README.txt LICENSE.txt plover.txt kestrel.txt examples/husky/config \
  examples/husky/areas.cfg; do
  [[ -s $root/$text ]] || fail "$text is empty"
  if grep -q $'[^\r]$' "$root/$text" || grep -q $'\x1b\|\x08' "$root/$text"; then
    fail "$text has a line without CR LF, or an escape or backspace"
  fi
done
grep -q 'schtasks /Create' "$root/README.txt" || fail "README.txt shows no scheduled task"
grep -q 'if errorlevel 1' "$root/README.txt" || fail "README.txt shows no if errorlevel"
grep -q '^License: freeware' "$root/LICENSE.txt" || fail "LICENSE.txt holds no terms"
grep -q '/var/\|/etc/' "$root"/examples/husky/* && fail "the Windows fidoconfig has POSIX paths"
grep -q '^NAME' "$root/plover.txt" || fail "plover.txt is not the manual page"
tr -d '\r' <"$root/kestrel.txt" | tr '\n' ' ' | tr -s ' ' |
  grep -q '"ERR - Invalid Mail Processor"' || fail "kestrel.txt breaks a quoted text with a hyphen"
if have x86_64-w64-mingw32-objdump; then
  for program in plover kestrel; do
    dlls=$(x86_64-w64-mingw32-objdump -p "$root/$program.exe" | awk '/DLL Name/ { print $3 }' |
      sort | paste -sd ' ')
    [[ $dlls == "KERNEL32.dll SHELL32.dll msvcrt.dll" ]] || fail "$program.exe loads $dlls"
  done
fi

# run PROGRAM ARGS...: runs it under wine in the unpacked examples folder; it must finish.
run() {
  local output
  output=$(cd "$root/examples" && "$wine" "../$1.exe" "${@:2}" 2>&1 | tr -d '\r')
  local status=$?
  [[ $status -eq 0 && $(tail -n 1 <<<"$output") == "Finished sucessfully" ]] ||
    fail "$1 ${*:2} in the package: status $status, $(tail -n 1 <<<"$output")"
}
run plover compile echoes.txt backbone
run kestrel index QMAIL areas.bbs
run kestrel index HUSKY 'husky\config'
for key in BACKBONE.KEY AREAS.KEY husky/CONFIG.KEY; do
  [[ -s $root/examples/$key ]] || fail "the packaged programs made no $key"
done
# The POSIX sample config, indexed by the same program, has the same echo areas.
cp -R -- "$examples/husky" "$work/posix_husky"
(cd "$work" && "$wine" "$root/kestrel.exe" -q index HUSKY posix_husky/config)
cmp -s "$work/posix_husky/CONFIG.KEY" "$root/examples/husky/CONFIG.KEY" ||
  fail "the Windows fidoconfig gives another key file than the POSIX one"
finish "Windows package test"
