#!/usr/bin/env bash
# Runs the plover and kestrel of two builds on the same inputs and checks that they write the same
# bytes: every file left in the run's directory, the console text, the exit status and the dates
# that the compiler gives its key and description files. The first line of a report names the time of its writing and
# is left out of the comparison.
#
#   bench/same_outputs.sh REFERENCE_BUILD CANDIDATE_BUILD
#
# Inputs: the generated benchmark files at 1,024, 32,767 and 32,768 lines (the last one sorts with
# code 9), the example files, the real FTN files in ../shared/realdata when that folder is there,
# and a file of awkward bytes (mixed line ends, 0x1A, long lines, control and 8-bit bytes,
# duplicate tags). Exits 1 at the first difference.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
[[ $# -eq 2 ]] || { echo "usage: $0 REFERENCE_BUILD CANDIDATE_BUILD" >&2; exit 2; }
reference=$(cd "$1" && pwd)
candidate=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

inputs="$work/inputs"
mkdir -p "$inputs"
for n in 1024 32767 32768; do
  mkdir -p "$work/gen-$n"
  "$candidate/bench/generate_inputs" "$n" "$work/gen-$n"
  for file in "$work/gen-$n"/*; do cp -p "$file" "$inputs/G$n-$(basename "$file")"; done
done
for file in "$root"/examples/*.txt "$root"/examples/*.bbs "$root"/examples/*.cfg; do
  cp -p "$file" "$inputs/EX-$(basename "$file" | tr '[:lower:]' '[:upper:]')"
done
if [[ -d $root/../shared/realdata ]]; then
  for file in "$root"/../shared/realdata/*; do
    [[ $(basename "$file") == MANIFEST.tsv || $(basename "$file") == README.md ]] && continue
    cp -p "$file" "$inputs/RD-$(basename "$file" | tr '[:lower:]' '[:upper:]' | tr -c 'A-Z0-9_.\n' '_')"
  done
fi
{
  printf 'first line\r\nECHO_A   First echo  \r\necho_b\r\n   blanks first\r\n\r\n'
  printf 'TAG\tTab Text\r\nTAG \tText\r\n\tTAB_FIRST x\r\nECHO_A again\r\nLF\nONLY\nLINES\r'
  printf 'CR_ONLY one\rCR_ONLY two\r%0300d\r\n' 0
  printf 'HIGH_\x80\xff bytes \x01\x7f\r\nEchoArea SQ_TAG C:\\P -$ -X1:2/3 1:2/3 4\r\n'
  printf '$D:\\M JM_TAG 1:2/3 ; note\r\nO D:\\M OTHER 1:2/3\r\n1 BBS_TAG 1:2/3 R4 !W5\r\n'
  printf 'LAST\x1aAFTER THE END\r\n'
} >"$inputs/AWKWARD.TXT"

processors=(ZMAILH_125 QECHO QMAIL SQUISH_10 JMAIL_210,HUDSON JMAIL_210,SQUISH JMAIL_210,JAM
  JMAIL_280,HUDSON JMAIL_280,SQUISH JMAIL_280,JAM)

# Runs one command of one build on one input; the run's files and console go to $work/$1.
run_case() {
  local out=$1 build=$2 input=$3
  shift 3
  mkdir -p "$out"
  cp -p "$inputs/$input" "$out/$input"
  local status=0
  (cd "$out" && "$build/$@" >CONSOLE.OUT 2>&1) || status=$?
  echo "$status" >"$out/EXIT.OUT"
  local file
  if [[ $1 == plover/* ]]; then  # the compiler dates its key and description files
    for file in "$out"/*.KEY "$out"/*.RDM; do
      [[ -e $file ]] && stat -c '%n %Y' "$file" | sed "s|$out/||" >>"$out/DATES.OUT"
    done
  fi
  for file in "$out"/*.RPT; do
    [[ -e $file ]] && sed -i '1d' "$file"
  done
  return 0
}

compared=0
compare_case() {
  local name=$1
  shift
  run_case "$work/ref/$name" "$reference" "$@"
  run_case "$work/new/$name" "$candidate" "$@"
  if ! diff -r "$work/ref/$name" "$work/new/$name" >"$work/diff.out"; then
    echo "DIFFERENT: $name ($*)"
    head -20 "$work/diff.out"
    exit 1
  fi
  rm -rf "$work/ref/$name" "$work/new/$name"
  compared=$((compared + 1))
}

for input in $(cd "$inputs" && ls); do
  compare_case "plover-$input" "$input" plover/plover compile "$input" OUT
  for processor in "${processors[@]}"; do
    compare_case "kestrel-$processor-$input" "$input" kestrel/kestrel index "$processor" "$input"
  done
done
echo "same outputs in $compared runs"
