#!/usr/bin/env bash
# Runs examples/run.sh with the programs of two builds, one of them for another host (a Windows
# build's .exe programs run under wine), and compares what they did:
#
#     examples/compare_hosts.sh BUILD_DIR OTHER_BUILD_DIR
#
# Every file that the runs leave in BUILD_DIR/examples-run/ and OTHER_BUILD_DIR/examples-run/ must
# be the same byte for byte, but for the first line of the report, which tells when it was
# compiled; the compiler's key and description files must bear the same date; the console output
# must be the same line for line, with line ends and program names read without their host's
# ".exe" and CR. Prints each difference; exits 1 when there is one.
set -uo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: examples/compare_hosts.sh BUILD_DIR OTHER_BUILD_DIR" >&2
  exit 2
fi
export WINEDEBUG=${WINEDEBUG:--all}  # wine's own diagnostics are not the programs' output
examples=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/ftn-compare.XXXXXX") || exit 1
trap 'rm -rf -- "$work"' EXIT

# console BUILD_DIR OUT: run.sh's console output, in the form both hosts share.
console() {
  if ! bash "$examples/run.sh" "$1" >"$2.raw" 2>&1; then
    cat "$2.raw"
    echo "compare_hosts.sh: run.sh failed on $1" >&2
    return 1
  fi
  tr -d '\r' <"$2.raw" | sed -e 's/^\(\$ [a-z]*\)\.exe /\1 /' -e '/^Key files made in /d' \
    -e '/^  Compiled .* on .* at [0-9:]*$/d' >"$2"
}
console "$1" "$work/one" && console "$2" "$work/other" || exit 1

different=0
if ! diff -u "$work/one" "$work/other"; then
  echo "compare_hosts.sh: the console output differs" >&2
  different=1
fi
one=$1/examples-run other=$2/examples-run
if ! diff <(cd "$one" && find . -type f | sort) <(cd "$other" && find . -type f | sort); then
  echo "compare_hosts.sh: the runs left different files" >&2
  different=1
fi
while read -r file; do
  from=1
  [[ $file == *.RPT ]] && from=2  # the first line tells when the report was written
  if ! cmp -s <(tail -n +"$from" "$one/$file") <(tail -n +"$from" "$other/$file"); then
    echo "differs: $file"
    different=1
  fi
  # The compiler's key and description files take the raw list's date: the same on both hosts.
  dated=0
  [[ $file == *.RDM || ($file == *.KEY && -e $one/${file%.KEY}.RDM) ]] && dated=1
  if ((dated)) && [[ $(stat -c %Y "$one/$file") != $(stat -c %Y "$other/$file") ]]; then
    echo "dated differently: $file"
    different=1
  fi
done < <(cd "$one" && find . -type f | sort)
[[ $different -eq 0 ]] && echo "compare_hosts.sh: the same outputs from $1 and $2"
exit "$different"
