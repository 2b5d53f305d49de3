#!/usr/bin/env bash
# Runs the programs of a Windows build under wine on a copy of the sample files, as a sysop at
# cmd.exe would, for what Windows does differently:
#
#     examples/windows_cases.sh WINDOWS_BUILD_DIR
#
# - plover list with its standard output redirected to a file writes the bytes that -o writes,
#   and that file compiles again to the same key file;
# - a fidoconfig named with "\" (on the command line, in FIDOCONFIG with its drive letter, and the
#   Windows sample of windows\husky) includes the areas file beside it, not the areas.cfg of the
#   current folder;
# - a device name wherever a name goes ends the run with its status and a line that names it,
#   never waits on the device and makes no file; without FIDOCONFIG, kestrel index husky says to
#   set it; /? gives the help.
# Prints each failed case; exits 1 when one fails.
set -uo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: examples/windows_cases.sh WINDOWS_BUILD_DIR" >&2
  exit 2
fi
export WINEDEBUG=${WINEDEBUG:--all}
examples=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" 2>/dev/null && pwd) || { echo "windows_cases.sh: no build directory $1" >&2; exit 2; }
wine=${FTN_WINE:-wine}
plover=$build/plover/plover.exe kestrel=$build/kestrel/kestrel.exe
work=$(mktemp -d "${TMPDIR:-/tmp}/ftn-windows-cases.XXXXXX") || exit 1
trap 'rm -rf -- "$work"' EXIT
cp -R -- "$examples"/. "$work/"
cd -- "$work" || exit 1
unset FIDOCONFIG

failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

# run PROGRAM ARGS...: the program under wine, given a minute, with no input; its console,
# without CR, on stdout.
run() {
  local program=$1
  shift
  timeout 60 "$wine" "$program" "$@" </dev/null 2>&1 | tr -d '\r'
  return "${PIPESTATUS[0]}"
}

echo "== plover list redirected to a file writes the file of -o"
run "$plover" compile echoes.txt backbone >/dev/null || fail "plover compile echoes.txt backbone"
timeout 60 "$wine" "$plover" list backbone </dev/null >listed.txt
run "$plover" list backbone -o list_o.txt
cmp listed.txt list_o.txt || fail "plover list backbone > listed.txt differs from -o list_o.txt"
run "$plover" compile listed.txt again >/dev/null
cmp BACKBONE.KEY AGAIN.KEY || fail "the redirected list compiles to another key file"

echo "== a fidoconfig named with \"\\\" includes the areas file beside it"
echo "EchoArea OTHER.CONFIG /var/spool/fido/other" >areas.cfg  # never to be read
run "$kestrel" index HUSKY husky/config >/dev/null || fail "kestrel index HUSKY husky/config"
mv husky/CONFIG.KEY expected.key
run "$kestrel" index HUSKY 'husky\config' >/dev/null || fail "kestrel index HUSKY husky\\config"
cmp expected.key husky/CONFIG.KEY || fail "husky\\config gives another key file than husky/config"
rm -f husky/CONFIG.KEY
FIDOCONFIG=$(winepath -w "$work/husky/config" 2>/dev/null) run "$kestrel" index HUSKY |
  grep -q '^Indexing [A-Z]:\\.*\\HUSKY\\CONFIG (from FIDOCONFIG)$' || fail "FIDOCONFIG=<drive>:\\...\\config"
cmp expected.key husky/CONFIG.KEY || fail "FIDOCONFIG with a drive letter gives another key file"
run "$kestrel" index HUSKY 'windows\husky\config' >/dev/null || fail "the Windows sample config"
cmp expected.key windows/husky/CONFIG.KEY || fail "the Windows sample gives another key file"

echo "== device names, the husky default and /?"
printf 'include AUX:\r\n' >devices.cfg
device="a device name (CON, NUL, AUX, PRN, COM1-9, LPT1-9) names no file"
short="The short name is a device (CON, NUL, AUX, PRN, COM1-9 or LPT1-9), not a file"
before=$(find . | sort)
# program | arguments, one a line | status | the last line of its console
while IFS='|' read -r program arguments status last; do
  mapfile -t args < <(tr ' ' '\n' <<<"$arguments")
  binary=$plover
  [[ $program == kestrel ]] && binary=$kestrel
  console=$(run "$binary" "${args[@]}")
  got=$?
  if [[ $got -ne $status || $(tail -n 1 <<<"$console") != "$last" ]]; then
    fail "$program $arguments: status $got, $(tail -n 1 <<<"$console")"
  fi
done <<END
plover|compile AUX: t|1|ERROR - open failed for AUX:: $device
plover|compile nul.txt t|1|ERROR - open failed for nul.txt: $device
plover|compile echoes.txt nul|2|$short
plover|compile echoes.txt COM1|2|$short
plover|lookup con asm|2|$short
plover|list backbone -o COM1:|1|ERROR - create failed for COM1:: $device
plover|list backbone -o LPT1.TXT|1|ERROR - create failed for LPT1.TXT: $device
kestrel|index QMAIL COM1:x|1|ERROR - open failed for COM1:x: $device
kestrel|index HUSKY devices.cfg|1|ERROR - open failed for AUX:: $device (included at devices.cfg, line 1)
kestrel|index HUSKY|2|Syntax: KESTREL INDEX {Mail Processor} {Areas file name}
plover|/?|0|Full manual: plover.txt, beside plover.exe
END
[[ $(find . | sort) == "$before" ]] || fail "a device name left a file: $(comm -13 <(echo "$before") <(find . | sort))"
grep -q '^ERR - Set FIDOCONFIG to your fidoconfig file, or name it' <<<"$(run "$kestrel" index HUSKY)" ||
  fail "kestrel index HUSKY without FIDOCONFIG does not say to set it"

[[ $failed -eq 0 ]] && echo "windows_cases.sh: every case gave its result"
exit "$failed"
