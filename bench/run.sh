#!/usr/bin/env bash
# Times plover and kestrel against LC_ALL=C sort on generated inputs and prints, per case, the
# median wall time, the median peak memory and the ratio to sort on the same input; kestrel show
# of the Squish file, the fidoconfig and the largest real areas file (2,579 areas, when the
# real-data folder is there) against kestrel index of the same file; then the reader of a
# compile, plover lookup and plover list, against LC_ALL=C grep -a -c of the tag over the same
# compile's RDM file, for the 32,767-tag compile and for a compile of 32,767 lines of one tag;
# then the time per line at 1,024 to 32,767 lines, the system calls of each program
# (strace -c -f), and the large fidoconfigs of `generate_inputs configs`.
#
#   bench/run.sh [-b BUILD_DIR] [-r RUNS] [-l READER_RUNS] [-w WORK_DIR]
#
# BUILD_DIR is a build configured with -DFTN_BENCH=ON (default: build-bench beside this script's
# directory). Each case runs once as a warm-up and then RUNS times (default 11), the reader's
# cases READER_RUNS times (default 101); the cases take turns, so a slow moment of the machine
# falls on all of them alike. Every run works in a fresh directory on a copy of its input and
# must exit 0 (a lookup of a tag that is there does).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build-bench"
runs=11
reader_runs=101
work=""
while getopts "b:r:l:w:" option; do
  case $option in
    b) build=$OPTARG ;;
    r) runs=$OPTARG ;;
    l) reader_runs=$OPTARG ;;
    w) work=$OPTARG ;;
    *) echo "usage: $0 [-b BUILD_DIR] [-r RUNS] [-l READER_RUNS] [-w WORK_DIR]" >&2; exit 2 ;;
  esac
done
build=$(cd "$build" && pwd)
generate="$build/bench/generate_inputs"
run_timed="$build/bench/run_timed"
plover="$build/plover/plover"
kestrel="$build/kestrel/kestrel"
for tool in "$generate" "$run_timed" "$plover" "$kestrel"; do
  [[ -x $tool ]] || { echo "missing $tool: build with -DFTN_BENCH=ON" >&2; exit 1; }
done
if [[ -z $work ]]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"

sizes=(1024 4096 16384 32767)
for n in "${sizes[@]}"; do
  mkdir -p "$work/in-$n"
  "$generate" "$n" "$work/in-$n"
done

# The compiles that the reader reads: 32,767 distinct tags, with the middle line's tag to look up,
# and 32,767 lines of one tag.
(cd "$work/in-32767" && "$plover" compile ECHOES.TXT BENCH >/dev/null &&
  "$plover" compile REPEATED.TXT REPEAT >/dev/null)
lookup_tag=$(sed -n 16384p "$work/in-32767/ECHOES.TXT" | cut -d ' ' -f 1)
repeated_tag=$(head -1 "$work/in-32767/REPEATED.TXT" | cut -d ' ' -f 1)

husky_inputs="CONFIG AREAS1.CFG AREAS2.CFG AREAS3.CFG AREAS4.CFG AREAS5.CFG AREAS6.CFG AREAS7.CFG"
husky_inputs+=" AREAS8.CFG"
# The largest real areas file, beside the generated ones, when the real-data folder is there.
realdata=${FTN_REALDATA:-$here/../../shared/realdata}
real_file=fidogate_morannon_areas.bbs
real_cases=()
if [[ -f $realdata/$real_file ]]; then
  cp "$realdata/$real_file" "$work/in-32767/MORANNON.BBS"
  real_cases=(
    "sort MORANNON.BBS|MORANNON.BBS|sort -o SORTED.TXT MORANNON.BBS"
    "kestrel QECHO real 2,579|MORANNON.BBS|$kestrel index QECHO MORANNON.BBS"
    "show QECHO real 2,579|MORANNON.BBS|$kestrel show QECHO MORANNON.BBS"
    "show --json QECHO real|MORANNON.BBS|$kestrel show --json QECHO MORANNON.BBS"
  )
fi
# A case: name|input files|command line run in the case's directory. The first case of each group
# is the baseline of its ratios.
main_cases=(
  "sort ECHOES.TXT|ECHOES.TXT|sort -o SORTED.TXT ECHOES.TXT"
  "plover compile|ECHOES.TXT|$plover compile ECHOES.TXT BENCH"
  "sort SQUISH.CFG|SQUISH.CFG|sort -o SORTED.TXT SQUISH.CFG"
  "kestrel SQUISH_10|SQUISH.CFG|$kestrel index SQUISH_10 SQUISH.CFG"
  "show SQUISH_10|SQUISH.CFG|$kestrel show SQUISH_10 SQUISH.CFG"
  "show --json SQUISH_10|SQUISH.CFG|$kestrel show --json SQUISH_10 SQUISH.CFG"
  "sort AREAS.BBS|AREAS.BBS|sort -o SORTED.TXT AREAS.BBS"
  "kestrel ZMAILH_125|AREAS.BBS|$kestrel index ZMAILH_125 AREAS.BBS"
  "kestrel QECHO|AREAS.BBS|$kestrel index QECHO AREAS.BBS"
  "kestrel QMAIL|AREAS.BBS|$kestrel index QMAIL AREAS.BBS"
  "sort JMAIL.CFG|JMAIL.CFG|sort -o SORTED.TXT JMAIL.CFG"
  "kestrel JMAIL_210,HUDSON|JMAIL.CFG|$kestrel index JMAIL_210,HUDSON JMAIL.CFG"
  "kestrel JMAIL_210,SQUISH|JMAIL.CFG|$kestrel index JMAIL_210,SQUISH JMAIL.CFG"
  "kestrel JMAIL_210,JAM|JMAIL.CFG|$kestrel index JMAIL_210,JAM JMAIL.CFG"
  "kestrel JMAIL_280,HUDSON|JMAIL.CFG|$kestrel index JMAIL_280,HUDSON JMAIL.CFG"
  "kestrel JMAIL_280,SQUISH|JMAIL.CFG|$kestrel index JMAIL_280,SQUISH JMAIL.CFG"
  "kestrel JMAIL_280,JAM|JMAIL.CFG|$kestrel index JMAIL_280,JAM JMAIL.CFG"
  "sort fidoconfig|$husky_inputs|sort -o SORTED.TXT ${husky_inputs#CONFIG }"
  "kestrel HUSKY|$husky_inputs|$kestrel index HUSKY CONFIG"
  "show HUSKY|$husky_inputs|$kestrel show HUSKY CONFIG"
  "show --json HUSKY|$husky_inputs|$kestrel show --json HUSKY CONFIG"
  "${real_cases[@]}"
)
# The reader's cases. A case "NAME (repeated)" reads the compile of one tag's lines; its "vs
# ordinary" is the per-round ratio to NAME on the 32,767 tags. A lookup on the console prints a
# line per description, through a console that writes each line as it ends; -q prints nothing,
# so that the reader's own work is timed, as the areafix hook runs it.
bench_files="BENCH.KEY BENCH.RDM"
repeat_files="REPEAT.KEY REPEAT.RDM"
reader_cases=(
  "grep|$bench_files|grep -a -c $lookup_tag BENCH.RDM"
  "plover lookup|$bench_files|$plover lookup BENCH $lookup_tag"
  "plover -q lookup|$bench_files|$plover -q lookup BENCH $lookup_tag"
  "plover list -o|$bench_files|$plover list BENCH -o LISTED.TXT"
  "plover list|$bench_files|$plover list BENCH"
  "grep (repeated)|$repeat_files|grep -a -c $repeated_tag REPEAT.RDM"
  "plover lookup (repeated)|$repeat_files|$plover lookup REPEAT $repeated_tag"
  "plover -q lookup (repeated)|$repeat_files|$plover -q lookup REPEAT $repeated_tag"
  "plover list -o (repeated)|$repeat_files|$plover list REPEAT -o LISTED.TXT"
  "plover list (repeated)|$repeat_files|$plover list REPEAT"
)
growth_cases=(
  "sort ECHOES.TXT|ECHOES.TXT|sort -o SORTED.TXT ECHOES.TXT"
  "plover compile|ECHOES.TXT|$plover compile ECHOES.TXT BENCH"
  "kestrel SQUISH_10|SQUISH.CFG|$kestrel index SQUISH_10 SQUISH.CFG"
  "kestrel HUSKY|$husky_inputs|$kestrel index HUSKY CONFIG"
)

# Copies the input files named in $2 (separated by blanks) of size $1 into directory $3.
copy_inputs() {
  local input
  for input in $2; do cp "$work/in-$1/$input" "$3/"; done
}

# Runs one case once on the input of size $2 and appends "microseconds kib" to the case's file.
run_once() {
  local case_line=$1 n=$2 results=$3
  local inputs command
  IFS='|' read -r _ inputs command <<<"$case_line"
  local dir
  dir=$(mktemp -d "$work/run.XXXXXX")
  copy_inputs "$n" "$inputs" "$dir"
  local measured
  # shellcheck disable=SC2086  # the command line is split into its words on purpose
  if ! measured=$(LC_ALL=C "$run_timed" "$dir" "$dir/CONSOLE.OUT" $command); then
    echo "failed: $command (in $dir)" >&2
    cat "$dir/CONSOLE.OUT" >&2
    exit 1
  fi
  echo "${measured% *}" >>"$results"
  rm -rf "$dir"
}

# Median of the numbers in column $2 of file $1.
median() {
  awk -v column="$2" '{ print $column }' "$1" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The median wall time (ms) and peak memory (MiB) of a case's results file $1.
median_ms() { awk -v us="$(median "$1" 1)" 'BEGIN { printf "%.2f", us / 1000 }'; }
median_mib() { awk -v kib="$(median "$1" 2)" 'BEGIN { printf "%.1f", kib / 1024 }'; }

# The median over the rounds of the ratio of each run in results file $1 to the run of the same
# round in results file $2.
round_ratio() {
  paste -d ' ' "$1" "$2" | awk '{ print $1 / $3 }' >"$work/ratios"
  awk -v r="$(median "$work/ratios" 1)" 'BEGIN { printf "%.2f", r }'
}

# Times every case of the named array on size $2, $3 rounds (default RUNS); results go to
# $work/times-$1-$2-<index>.
time_cases() {
  local -n cases=$1
  local n=$2 rounds=${3:-$runs} round i
  for ((round = 0; round <= rounds; round++)); do
    for i in "${!cases[@]}"; do
      local results="$work/times-$1-$n-$i"
      if ((round == 0)); then
        : >"$results"
        run_once "${cases[$i]}" "$n" /dev/null  # warm-up
      else
        run_once "${cases[$i]}" "$n" "$results"
      fi
    done
  done
}

echo "Inputs: $(wc -l <"$work/in-32767/ECHOES.TXT") lines; $runs runs per case after one warm-up."
echo "Machine: $(nproc) cores, $(uname -sr); sort: $(sort --version | head -1)"
echo
time_cases main_cases 32767
# "vs base" divides the medians by those of the baseline before (sort);
# "per round" is the median of the ratios of the runs of one round, which ran one right after the
# other and so share the machine's speed of the moment. "vs plover" is the per-round ratio of an
# index to plover compile of the same tags, "vs index" that of a show to the index before it, of
# the same file.
printf "%-26s %10s %10s %10s %10s %10s %10s\n" "case (32,767 lines)" "median ms" "peak MiB" \
  "vs base" "per round" "vs plover" "vs index"
baseline_ms=""
baseline_results=""
plover_results=""
for i in "${!main_cases[@]}"; do
  name=${main_cases[$i]%%|*}
  results="$work/times-main_cases-32767-$i"
  ms=$(median_ms "$results")
  mib=$(median_mib "$results")
  if [[ $name == sort* ]]; then
    baseline_ms=$ms
    baseline_results=$results
    ratio="1.00"
    round_ratio="1.00"
    plover_ratio=""
    index_ratio=""
  else
    ratio=$(awk -v a="$ms" -v b="$baseline_ms" 'BEGIN { printf "%.2f", a / b }')
    round_ratio=$(round_ratio "$results" "$baseline_results")
    plover_ratio=""
    index_ratio=""
    if [[ $name == "plover compile" ]]; then
      plover_results=$results
    elif [[ $name == kestrel* && $name != *real* && -n $plover_results ]]; then
      plover_ratio=$(round_ratio "$results" "$plover_results")
    fi
    if [[ $name == kestrel* ]]; then
      index_results=$results
    elif [[ $name == show* ]]; then
      index_ratio=$(round_ratio "$results" "$index_results")
    fi
  fi
  printf "%-26s %10s %10s %10s %10s %10s %10s\n" "$name" "$ms" "$mib" "$ratio" "$round_ratio" \
    "$plover_ratio" "$index_ratio"
done

echo
time_cases reader_cases 32767 "$reader_runs"
# "vs grep" divides the medians by grep's on the same compile, "per round" is the median of the
# ratios to that grep's run of the same round, "vs ordinary" the median of the ratios of a
# repeated case to its ordinary case of the same round.
printf "%-28s %10s %10s %10s %10s %11s\n" "reader ($reader_runs rounds)" "median ms" "peak MiB" \
  "vs grep" "per round" "vs ordinary"
declare -A reader_index
for i in "${!reader_cases[@]}"; do
  name=${reader_cases[$i]%%|*}
  reader_index[$name]=$i
  results="$work/times-reader_cases-32767-$i"
  ms=$(median_ms "$results")
  mib=$(median_mib "$results")
  if [[ $name == grep* ]]; then
    grep_ms=$ms
    grep_results=$results
  fi
  ratio=$(awk -v a="$ms" -v b="$grep_ms" 'BEGIN { printf "%.2f", a / b }')
  round_ratio=$(round_ratio "$results" "$grep_results")
  ordinary_ratio=""
  if [[ $name == *" (repeated)" ]]; then
    ordinary="$work/times-reader_cases-32767-${reader_index[${name% (repeated)}]}"
    ordinary_ratio=$(round_ratio "$results" "$ordinary")
  fi
  printf "%-28s %10s %10s %10s %10s %11s\n" "$name" "$ms" "$mib" "$ratio" "$round_ratio" \
    "$ordinary_ratio"
done

echo
for n in "${sizes[@]}"; do time_cases growth_cases "$n"; done
printf "%-20s" "us per line at"
for n in "${sizes[@]}"; do printf "%10s" "$n"; done
echo
for i in "${!growth_cases[@]}"; do
  printf "%-20s" "${growth_cases[$i]%%|*}"
  for n in "${sizes[@]}"; do
    per_line=$(awk -v us="$(median "$work/times-growth_cases-$n-$i" 1)" -v n="$n" \
      'BEGIN { printf "%.3f", us / n }')
    printf "%10s" "$per_line"
  done
  echo
done

if command -v strace >/dev/null; then
  echo
  printf "%-26s %10s\n" "system calls (32,767)" "calls"
  for case_line in "${main_cases[@]}" "${reader_cases[@]}"; do
    [[ $case_line == sort* || $case_line == grep* ]] && continue
    IFS='|' read -r name inputs command <<<"$case_line"
    dir=$(mktemp -d "$work/strace.XXXXXX")
    copy_inputs 32767 "$inputs" "$dir"
    # shellcheck disable=SC2086
    (cd "$dir" && strace -c -f -o "$dir/STRACE.OUT" $command >/dev/null)
    calls=$(awk '$NF == "total" { print $4 }' "$dir/STRACE.OUT")
    printf "%-26s %10s\n" "$name" "$calls"
    rm -rf "$dir"
  done
fi

# The large fidoconfigs of `generate_inputs configs`: each must index in well under a second, as
# the time of a config grows with its size alone.
"$generate" configs "$work/configs"
echo
printf "%-26s %10s %10s\n" "fidoconfig case" "median ms" "peak MiB"
for config in INCLUDES SETS CASES; do
  results="$work/times-config-$config"
  : >"$results"
  for ((round = 0; round <= runs; round++)); do
    dir=$(mktemp -d "$work/run.XXXXXX")
    cp -r "$work/configs/$config/." "$dir/"
    if ! measured=$(LC_ALL=C "$run_timed" "$dir" "$dir/CONSOLE.OUT" "$kestrel" index HUSKY CONFIG)
    then
      echo "failed: kestrel index HUSKY CONFIG (in $dir)" >&2
      cat "$dir/CONSOLE.OUT" >&2
      exit 1
    fi
    ((round > 0)) && echo "${measured% *}" >>"$results"
    rm -rf "$dir"
  done
  printf "%-26s %10s %10s\n" "$config" "$(median_ms "$results")" "$(median_mib "$results")"
done
