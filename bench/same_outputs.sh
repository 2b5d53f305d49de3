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
# duplicate tags). Then the reader, plover lookup and plover list, on compiles of these, on copies
# damaged in each way the reader checks for, and in READER_TRIALS (default 500) random trials of
# a few random bytes each. Exits 1 at the first difference; with SAME_OUTPUTS_ALL=1 it names every
# case that differs and exits 1 at the end.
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
differing=0
# Exits at a difference between the two builds' directories of case $1 (run as $2), or with
# SAME_OUTPUTS_ALL=1 names it and goes on; else counts the case. Removes the directories.
expect_same() {
  if ! diff -r "$work/ref/$1" "$work/new/$1" >"$work/diff.out"; then
    echo "DIFFERENT: $1 ($2)"
    if [[ ${SAME_OUTPUTS_ALL:-0} != 1 ]]; then
      head -20 "$work/diff.out"
      exit 1
    fi
    differing=$((differing + 1))
  fi
  rm -rf "$work/ref/$1" "$work/new/$1"
  compared=$((compared + 1))
}
compare_case() {
  local name=$1
  shift
  run_case "$work/ref/$name" "$reference" "$@"
  run_case "$work/new/$name" "$candidate" "$@"
  expect_same "$name" "$*"
}

for input in $(cd "$inputs" && ls); do
  compare_case "plover-$input" "$input" plover/plover compile "$input" OUT
  for processor in "${processors[@]}"; do
    compare_case "kestrel-$processor-$input" "$input" kestrel/kestrel index "$processor" "$input"
  done
done
# The reader: lookup and list of compiles as they were written, and of copies damaged in every way
# the reader checks for, then in random trials of a few random bytes each. Each case's compile is
# made once (the compiles of both builds are the same bytes, above) and copied to both runs.
compiles="$work/compiles"
mkdir -p "$compiles"
# Makes the compile NAME from raw list $2, in $compiles/NAME as OUT.KEY and OUT.RDM.
make_compile() {
  mkdir -p "$compiles/$1"
  cp "$2" "$compiles/$1/LIST.TXT"
  (cd "$compiles/$1" && "$candidate/plover/plover" compile LIST.TXT OUT >/dev/null) || true
  rm -f "$compiles/$1/LIST.TXT" "$compiles/$1/OUT.RPT"
}
# Runs a reader command of both builds on a copy of compile $2; the case is named $1.
compare_reader() {
  local name=$1 compile=$2 build out status
  shift 2
  for build in ref new; do
    out="$work/$build/$name"
    mkdir -p "$out"
    cp "$compiles/$compile"/* "$out/" 2>/dev/null || true
    status=0
    if [[ $build == ref ]]; then
      (cd "$out" && "$reference/plover/plover" "$@" >CONSOLE.OUT 2>&1) || status=$?
    else
      (cd "$out" && "$candidate/plover/plover" "$@" >CONSOLE.OUT 2>&1) || status=$?
    fi
    echo "$status" >"$out/EXIT.OUT"
  done
  expect_same "$name" "reader $*"
}
# The reader's commands on compile $1: lookups of its first, middle and last key lines' tags and
# of a tag that is missing, a list to the console and one to a file.
compare_readings() {
  local compile=$1 tags=() key="$compiles/$1/OUT.KEY" lines
  if [[ -s $key ]]; then
    lines=$(tr -cd '\n' <"$key" | wc -c)
    ((lines > 0)) || lines=1
    mapfile -t tags < <(sed -n "1p;$(((lines + 1) / 2))p;${lines}p" "$key" | tr -d '\r' |
      cut -c1-60 | tr -d '\000' | grep -a -v '^$' || true)
  fi
  compare_reader "lookup-$compile" "$compile" lookup OUT "${tags[@]}" NOT.IN.THE.LIST
  compare_reader "list-$compile" "$compile" list OUT
  compare_reader "list-o-$compile" "$compile" list OUT -o LISTED.TXT
}
# Writes byte $3 (a number) at offset $2 of file $1.
poke() { printf "\\$(printf %03o "$3")" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
# Copies compile $1 to the damaged compile $2 and runs command $3... on its directory.
damage() {
  local from=$1 to=$2
  shift 2
  rm -rf "${compiles:?}/$to"
  cp -r "$compiles/$from" "$compiles/$to"
  (cd "$compiles/$to" && "$@")
  compare_readings "$to"
}

make_compile sample "$root/examples/echoes.txt"
make_compile awkward "$inputs/AWKWARD.TXT"
make_compile big "$inputs/G32767-ECHOES.TXT"
make_compile repeated "$inputs/G1024-REPEATED.TXT"
mkdir -p "$compiles/empty" && : >"$compiles/empty/OUT.KEY" && : >"$compiles/empty/OUT.RDM"
mkdir -p "$compiles/kestrel"
(cd "$compiles/kestrel" && cp "$inputs/G1024-SQUISH.CFG" S.CFG &&
  "$candidate/kestrel/kestrel" index SQUISH_10 S.CFG >/dev/null && mv S.KEY OUT.KEY && rm S.CFG)
for compile in sample awkward big repeated empty kestrel; do compare_readings "$compile"; done

key_size=$(stat -c %s "$compiles/sample/OUT.KEY")
records=$(($(stat -c %s "$compiles/sample/OUT.RDM") / 197))
for at in 0 1 2 $((key_size / 3)) $((key_size / 2)) $((key_size - 2)) $((key_size - 1)); do
  damage sample "cut-key-$at" truncate -s "$at" OUT.KEY
  for byte in 0 10 13 26 88 255; do damage sample "poke-key-$at-$byte" poke OUT.KEY "$at" "$byte"; done
done
damage sample "key-sorted" sh -c 'tr -d "\r" <OUT.KEY | LC_ALL=C sort | sed "s/\$/\r/" >K && mv K OUT.KEY'
damage sample "key-line-twice" sh -c 'sed -n "1p;1p;2,\$p" OUT.KEY >K && mv K OUT.KEY'
damage sample "key-lines-swapped" sh -c 'sed -n "1p;3p;2p;4,\$p" OUT.KEY >K && mv K OUT.KEY'
damage big "big-last-lines-swapped" sh -c 'head -n -2 OUT.KEY >K && tail -1 OUT.KEY >>K &&
  tail -2 OUT.KEY | head -1 >>K && mv K OUT.KEY'
damage big "big-long-line" sh -c 'sed "20000s/^/AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA/" OUT.KEY >K &&
  mv K OUT.KEY'
damage sample "no-rdm" rm OUT.RDM
for cut in 1 196 197 $((197 * records - 1)); do damage sample "cut-rdm-$cut" truncate -s "$cut" OUT.RDM; done
for record in 0 $((records - 1)); do
  for byte in 0 76 255; do damage sample "tag-length-$record-$byte" poke OUT.RDM $((197 * record)) "$byte"; done
  for byte in 0 121 255; do
    damage sample "text-length-$record-$byte" poke OUT.RDM $((197 * record + 76)) "$byte"
  done
  damage sample "tag-byte-$record" poke OUT.RDM $((197 * record + 1)) 90
done
damage sample "record-twice" sh -c 'head -c 197 OUT.RDM >>OUT.RDM'
damage repeated "repeated-record-more" sh -c 'head -c 197 OUT.RDM >>OUT.RDM'
damage repeated "repeated-key-line-less" sh -c 'tail -n +2 OUT.KEY >K && mv K OUT.KEY'

# Random trials: one to three bytes of either file of a small compile set to random values.
make_compile small "$inputs/G1024-ECHOES.TXT"
(cd "$compiles/small" && head -c $((197 * 40)) OUT.RDM >R && mv R OUT.RDM)
small_key=$(stat -c %s "$compiles/small/OUT.KEY")
RANDOM=4242
for ((trial = 0; trial < ${READER_TRIALS:-500}; trial++)); do
  pokes=()
  for ((p = 0; p <= RANDOM % 3; p++)); do
    if ((RANDOM % 2 == 0)); then
      pokes+=("poke OUT.KEY $(((RANDOM * 32768 + RANDOM) % small_key)) $((RANDOM % 256))")
    else
      pokes+=("poke OUT.RDM $(((RANDOM * 32768 + RANDOM) % (197 * 40))) $((RANDOM % 256))")
    fi
  done
  rm -rf "${compiles:?}/trial"
  cp -r "$compiles/small" "$compiles/trial"
  for change in "${pokes[@]}"; do (cd "$compiles/trial" && $change); done
  compare_readings trial
done
if ((differing > 0)); then
  echo "$differing of $compared runs differ"
  exit 1
fi
echo "same outputs in $compared runs"
