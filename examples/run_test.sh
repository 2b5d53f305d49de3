#!/usr/bin/env bash
# examples/run.sh against the programs of a build, in a scratch build directory: every sample run
# succeeds and leaves its key file and no work file; a failing program fails the script.
#
#     run_test.sh RUN_SH PLOVER KESTREL
set -uo pipefail
run_sh=$1
plover=$(realpath -- "$2") || exit 1
kestrel=$(realpath -- "$3") || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/../tests/shell_checks.sh"

# fake_build DIR PLOVER KESTREL: a build directory whose programs are the two given.
fake_build() {
  mkdir -p "$1/plover" "$1/kestrel"
  ln -s "$2" "$1/plover/plover"
  ln -s "$3" "$1/kestrel/kestrel"
}

fake_build "$work/build" "$plover" "$kestrel"
mkdir "$work/build/examples-run" && touch "$work/build/examples-run/STALE.KEY"
out=$work/out.txt
bash "$run_sh" "$work/build" >"$out" 2>&1
status=$?
[[ $status -eq 0 ]] || fail "run.sh exits $status on working programs"
successes=$(grep -c -x 'Finished sucessfully' "$out")
[[ $successes -eq 11 ]] || fail "$successes runs finished successfully, not 11"
run_dir=$work/build/examples-run
for key in BACKBONE.KEY LF_LIST.KEY squish/SQUISH.KEY qmail/AREAS.KEY qmail_lf/AREAS_LF.KEY \
  qecho/AREAS.KEY zmailh/AREAS.KEY jmail_hudson/JMAIL_HUDSON.KEY jmail_squish/JMAIL_SQUISH.KEY \
  jmail_jam/JMAIL_JAM.KEY husky/CONFIG.KEY; do
  [[ -s $run_dir/$key ]] || fail "no key file $key"
  grep -q -F "  $key " "$out" || fail "key file $key is not listed"
done
for output in BACKBONE.RDM BACKBONE.RPT; do [[ -s $run_dir/$output ]] || fail "no $output"; done
[[ ! -e $run_dir/STALE.KEY ]] || fail "the run directory was not made afresh"
left=$(cd "$run_dir" && find . \( -name '*.WRK' -o -name 'SOWRK.$$$' \) | head -n 3)
[[ -z $left ]] || fail "work files left behind: $left"

# A program that fails makes the script fail, and the failure is named.
printf '#!/bin/sh\necho broken\nexit 1\n' >"$work/broken"
chmod +x "$work/broken"
fake_build "$work/broken_build" "$plover" "$work/broken"
bash "$run_sh" "$work/broken_build" >"$out" 2>&1
status=$?
[[ $status -eq 1 ]] || fail "run.sh exits $status when kestrel fails, not 1"
grep -q 'kestrel index SQUISH_10 squish/squish.cfg failed with exit status 1' "$out" ||
  fail "the failed kestrel run is not named"

bash "$run_sh" >/dev/null 2>&1
status=$?
[[ $status -eq 2 ]] || fail "run.sh without a build directory exits $status, not 2"

((failures == 0)) || cat "$out"
finish "examples/run.sh checks"
