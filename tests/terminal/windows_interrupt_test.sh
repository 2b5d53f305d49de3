#!/usr/bin/env bash
# Ctrl-C on the console of a Windows build under wine: the run ends as Ctrl-C ends a program
# (status 0xC000013A, of which the shell sees 58), its temporary outputs and its lock file are gone,
# the older output is kept, and the colour is reset after the interruption. The console is a
# pseudo-terminal from script(1), whose input delivers the Ctrl-C once a temporary output exists.
#
#     windows_interrupt_test.sh PLOVER_EXE [WINE]
#
# Exits 77 (skipped) when script or wine is missing.
set -uo pipefail
export LC_ALL=C WINEDEBUG=${WINEDEBUG:--all}

plover=$(realpath -- "$1") || exit 2
wine=${2:-wine}
source "$(dirname "${BASH_SOURCE[0]}")/../shell_checks.sh"
need script "$wine"

# A raw list long enough that the run is still reading when the Ctrl-C comes: ignored lines,
# then a few echos with descriptions.
run=$work/run
mkdir "$run"
{
  seq 3000000 | sed 's/^/ ignored line /; s/$/\r/'
  for ((i = 0; i < 200; i++)); do printf 'TAG.%04d a description\r\n' "$i"; done
} >"$run/echoes.txt"
printf 'older key\r\n' >"$run/BACKBONE.KEY"

mkfifo "$work/keys"
# script(1) runs the command with $SHELL; bash is named, since a shell that leaves at the Ctrl-C
# while its child still runs (dash does) never prints the status.
command="'$wine' '$plover' compile echoes.txt backbone; echo STATUS=\$?"
(cd "$run" && SHELL=$BASH script -qfc "$command" /dev/null <"$work/keys" >"$work/console" 2>&1) &
script_pid=$!
exec 7>"$work/keys"
for ((i = 0; i < 6000; i++)); do
  compgen -G "$run/*.TMP" >/dev/null && break
  sleep 0.005
done
compgen -G "$run/*.TMP" >/dev/null || fail "no temporary output appeared"
printf '\003' >&7
for ((i = 0; i < 300; i++)); do
  grep -q 'STATUS=' "$work/console" 2>/dev/null && break
  sleep 0.1
done
exec 7>&-
wait "$script_pid"

console=$(tr -d '\r' <"$work/console")
status=$(grep -a -o 'STATUS=[0-9]*' <<<"$console")
[[ $status == STATUS=58 ]] || fail "the run ended with ${status:-no status}, not as Ctrl-C ends it"
grep -a -q 'Finished sucessfully' <<<"$console" && fail "the run finished before the Ctrl-C"
[[ $(cat "$run/BACKBONE.KEY") == $'older key\r' ]] || fail "the older key file changed"
leftovers=$(cd "$run" && ls -A | grep -v -x -e echoes.txt -e BACKBONE.KEY)
[[ -z $leftovers ]] || fail "the interrupted run left $(tr '\n' ' ' <<<"$leftovers")"
after=${console##*^C}
[[ $after == *$'\x1b[0m'* ]] || fail "no colour reset after the Ctrl-C"
finish "Windows interrupt test"
