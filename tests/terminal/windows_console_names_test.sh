#!/usr/bin/env bash
# Names outside ASCII on the console window of a Windows build under wine: plover shows a raw list
# named "Échos.txt" as ÉCHOS.TXT, although the console's code page is 437, in which the name's
# UTF-8 bytes would read "├ëCHOS.TXT" (and wine shows them as "Ã" and a control byte). wine's
# console turns the characters it is given into the pseudo-terminal's UTF-8, which script(1)
# records; the escape sequences of its own drawing are taken away before the rows are read. What
# a console window of Windows itself draws for those characters (its font) is not seen here.
#
#     windows_console_names_test.sh PLOVER_EXE [WINE]
#
# Exits 77 (skipped) when script or wine is missing.
set -uo pipefail
export LC_ALL=C.UTF-8 WINEDEBUG=${WINEDEBUG:--all}

plover=$(realpath -- "$1") || exit 2
wine=${2:-wine}
source "$(dirname "${BASH_SOURCE[0]}")/../shell_checks.sh"
need script "$wine"

run=$work/run
mkdir "$run"
printf 'GARDENING Gardening \xc3\xa0 la fran\xc3\xa7aise\r\nROSES\r\n' >"$run/Échos.txt"
command="'$wine' cmd /c chcp; '$wine' '$plover' compile Échos.txt échos"
(cd "$run" && SHELL=$BASH script -qfec "$command" /dev/null </dev/null >"$work/console" 2>&1)
status=$?
screen=$(sed 's/\x1b\[[?0-9;]*[A-Za-z]//g' "$work/console" | tr -d '\r')
[[ $status -eq 0 ]] || fail "the compile ended with status $status: $screen"
grep -q 'code page: 437' <<<"$screen" || fail "the console's code page is not 437: $screen"
grep -q 'ÉCHOS\.TXT' <<<"$screen" || fail "the raw list's name is not shown as ÉCHOS.TXT: $screen"
grep -q 'éCHOS' <<<"$screen" || fail "the short name is not shown as éCHOS: $screen"
[[ -f $run/éCHOS.KEY ]] || fail "no éCHOS.KEY"
finish "Windows console names test"
