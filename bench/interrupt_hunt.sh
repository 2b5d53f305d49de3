#!/usr/bin/env bash
# Interrupts plover compile and kestrel index at random moments and checks what each run leaves.
#
#   bench/interrupt_hunt.sh [-b BUILD_DIR] [-n ROUNDS] [-l LINES]
#
# Each round lays the older outputs of one list in a fresh directory, starts a run on a second list
# and, after a random delay within the time a whole run takes, sends it SIGINT, SIGHUP, SIGTERM or
# SIGKILL (in turn). A run killed by SIGKILL is followed by the next run in the directory (a small
# compile under another name, whose own outputs are then removed), which settles what the dead run
# left. Then the directory must hold every older output or every new one (the report's first line,
# the time of the run, aside), and nothing else: no temporary, no work file, no journal. The
# rounds also run under strace with a signal injected at each rename and unlink. Prints a line per
# program and signal, and exits 1 when any round left something else.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build"
rounds=50
lines=16384
while getopts "b:n:l:" option; do
  case $option in
    b) build=$OPTARG ;;
    n) rounds=$OPTARG ;;
    l) lines=$OPTARG ;;
    *) echo "usage: $0 [-b BUILD_DIR] [-n ROUNDS] [-l LINES]" >&2; exit 2 ;;
  esac
done
build=$(cd "$build" && pwd)
plover="$build/plover/plover"
kestrel="$build/kestrel/kestrel"
generate="$build/bench/generate_inputs"
for tool in "$plover" "$kestrel" "$generate"; do
  [[ -x $tool ]] || { echo "missing $tool: build with -DFTN_BENCH=ON" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Two lists: the older outputs come from OLD, the runs read NEW (the same tags with others added).
mkdir -p "$work/old" "$work/new"
"$generate" "$lines" "$work/old"
"$generate" "$((lines + 97))" "$work/new"
printf 'TINY One tiny echo\r\n' >"$work/TINY.TXT"

# The outputs of a whole run of a job, by job: "compile" writes BACK.*, "index" SQUISH.KEY.
run_job() {  # job directory input-directory
  case $1 in
    compile) (cd "$2" && "$plover" compile "$3/ECHOES.TXT" back >/dev/null) ;;
    index)
      (cd "$2" && cp "$3/SQUISH.CFG" SQUISH.CFG && "$kestrel" index squish_10 SQUISH.CFG >/dev/null)
      ;;
  esac
}
outputs_of() {
  case $1 in
    compile) echo "BACK.KEY BACK.RDM BACK.RPT" ;;
    index) echo "SQUISH.KEY" ;;
  esac
}
# The bytes that must match: a report without its first line.
digest() {  # directory job
  local name
  for name in $(outputs_of "$2"); do
    if [[ ! -f $1/$name ]]; then
      echo "$name missing"
    elif [[ $name == *.RPT ]]; then
      tail -n +2 "$1/$name" | md5sum
    else
      md5sum <"$1/$name"
    fi
  done
}

for job in compile index; do
  mkdir -p "$work/expected-old-$job" "$work/expected-new-$job"
  run_job "$job" "$work/expected-old-$job" "$work/old"
  run_job "$job" "$work/expected-new-$job" "$work/new"
  digest "$work/expected-old-$job" "$job" >"$work/old-$job.sum"
  digest "$work/expected-new-$job" "$job" >"$work/new-$job.sum"
  start=$(date +%s%N)
  run_job "$job" "$work/expected-new-$job" "$work/new"
  echo $((($(date +%s%N) - start) / 1000)) >"$work/span-$job"  # microseconds of a whole run
done

faults=0
# Checks the directory after a round; prints what is wrong, if anything.
check() {  # directory job label
  local dir=$1 job=$2 label=$3 sum extra
  sum=$(digest "$dir" "$job")
  if [[ $sum != "$(cat "$work/old-$job.sum")" && $sum != "$(cat "$work/new-$job.sum")" ]]; then
    echo "FAULT $label: a mixed or missing set in $dir"
    faults=$((faults + 1))
    return
  fi
  extra=$(cd "$dir" && ls -A | grep -v -x -e BACK.KEY -e BACK.RDM -e BACK.RPT -e SQUISH.KEY \
    -e SQUISH.CFG -e ECHOES.TXT || true)
  if [[ -n $extra ]]; then
    echo "FAULT $label: left behind in $dir: $extra"
    faults=$((faults + 1))
  fi
}

# Lays a round's directory: the older outputs and the run's input.
lay() {  # directory job
  mkdir -p "$1"
  local name
  for name in $(outputs_of "$2"); do cp -p "$work/expected-old-$2/$name" "$1/"; done
  cp -p "$work/new/ECHOES.TXT" "$1/ECHOES.TXT"
  cp "$work/new/SQUISH.CFG" "$1/SQUISH.CFG"
}

start_job() {  # job directory
  case $1 in
    compile) (cd "$2" && exec "$plover" compile ECHOES.TXT back >/dev/null 2>&1) & ;;
    index) (cd "$2" && exec "$kestrel" index squish_10 SQUISH.CFG >/dev/null 2>&1) & ;;
  esac
}

# The next run in the directory, which settles what a killed run left.
next_run() {  # directory
  (cd "$1" && "$plover" compile ../TINY.TXT zzrepair >/dev/null 2>&1) || true
  rm -f "$1"/ZZREPAIR.*
}

round_number=0
for job in compile index; do
  span=$(cat "$work/span-$job")
  for signal in INT HUP TERM KILL; do
    interrupted=0
    for ((round = 0; round < rounds; round++)); do
      round_number=$((round_number + 1))
      dir="$work/round-$round_number"
      lay "$dir" "$job"
      delay=$(awk -v r="$RANDOM" -v span="$span" \
        'BEGIN { printf "%.6f", r / 32768 * span * 1.1 / 1e6 }')
      start_job "$job" "$dir"
      pid=$!
      sleep "$delay"
      kill -s "$signal" "$pid" 2>/dev/null && interrupted=$((interrupted + 1)) || true
      wait "$pid" 2>/dev/null || true
      [[ $signal == KILL ]] && next_run "$dir"
      check "$dir" "$job" "$job $signal after ${delay}s"
      rm -rf "$dir"
    done
    printf "%-8s %-5s %4d rounds, %4d signals sent while the run was alive\n" "$job" "$signal" \
      "$rounds" "$interrupted"
  done
done

if command -v strace >/dev/null; then
  for job in compile index; do
    for signal in TERM KILL; do
      for call in rename unlink; do
        for when in 1 2 3 4 5 6 7 8; do
          round_number=$((round_number + 1))
          dir="$work/round-$round_number"
          lay "$dir" "$job"
          case $job in
            compile) command=("$plover" compile ECHOES.TXT back) ;;
            index) command=("$kestrel" index squish_10 SQUISH.CFG) ;;
          esac
          (cd "$dir" && strace -f -o /dev/null -e trace="$call" \
            -e inject="$call:signal=$signal:when=$when" "${command[@]}" >/dev/null 2>&1) || true
          [[ $signal == KILL ]] && next_run "$dir"
          check "$dir" "$job" "strace $job $signal at $call $when"
          rm -rf "$dir"
        done
      done
    done
    echo "strace   $job: SIGTERM and SIGKILL at each of the first 8 renames and unlinks"
  done
fi

echo "$faults faults"
((faults == 0))
