#!/usr/bin/env bash
# Runs both programs on the sample files, in BUILD_DIR/examples-run/ (made afresh each time), with
# the programs built in BUILD_DIR (for Windows too: its .exe programs then run under wine):
#
#     examples/run.sh BUILD_DIR
#
# plover compiles echoes.txt in the run directory itself; kestrel indexes each mail processor's
# areas file in a directory of its own there, since it writes the key file beside the areas file.
# echoes_lf.txt and areas_lf.bbs are the list and the QMail areas file with LF line ends: their
# outputs must be byte for byte those of the CR LF files.
# The fidoconfig in husky/, with LF line ends as on this host, includes its areas file from its
# own directory through [configdir].
# The work files of every run lie in the run directory. Prints each program's console output and
# the key files made; exits 1 when a run fails, 2 on a wrong command line.
set -uo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: examples/run.sh BUILD_DIR" >&2
  exit 2
fi
examples=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" 2>/dev/null && pwd) || { echo "run.sh: no build directory $1" >&2; exit 2; }
plover=$build/plover/plover
kestrel=$build/kestrel/kestrel
# A Windows build (plover.exe, kestrel.exe) runs under wine, or FTN_WINE where that names it.
runner=()
if [[ ! -e $plover && -e $plover.exe ]]; then
  plover+=.exe kestrel+=.exe runner=("${FTN_WINE:-wine}")
fi
for program in "$plover" "$kestrel"; do
  if [[ ! -x $program ]]; then
    echo "run.sh: $program is missing: build first with cmake --build $1" >&2
    exit 2
  fi
done

run_dir=$build/examples-run
rm -rf -- "$run_dir"
mkdir -p -- "$run_dir"
for file in "$examples"/*; do
  case ${file##*/} in
    *.sh | CMakeLists.txt) ;;
    *) cp -pR -- "$file" "$run_dir/" ;;
  esac
done
cd -- "$run_dir" || exit 1

failed=0
# run KEY_FILE PROGRAM ARGS...: shows the command and its console output, then checks that it
# succeeded and made KEY_FILE.
run() {
  local key_file=$1 program=$2
  shift 2
  echo "\$ ${program##*/} $*"
  "${runner[@]}" "$program" "$@"
  local status=$?
  echo
  if [[ $status -ne 0 ]]; then
    echo "run.sh: ${program##*/} $* failed with exit status $status" >&2
    failed=1
  elif [[ ! -f $key_file ]]; then
    echo "run.sh: ${program##*/} $* made no $key_file" >&2
    failed=1
  fi
}

run BACKBONE.KEY "$plover" compile echoes.txt backbone
run LF_LIST.KEY "$plover" compile echoes_lf.txt lf_list

# processor, directory, areas file, key file it gives
while read -r processor dir file key; do
  mkdir -p -- "$dir"
  cp -p -- "$file" "$dir/"
  run "$dir/$key" "$kestrel" index "$processor" "$dir/$file"
done <<'END'
SQUISH_10 squish squish.cfg SQUISH.KEY
QMAIL qmail areas.bbs AREAS.KEY
QMAIL qmail_lf areas_lf.bbs AREAS_LF.KEY
QECHO qecho areas.bbs AREAS.KEY
ZMAILH_125 zmailh areas.bbs AREAS.KEY
JMAIL_210,HUDSON jmail_hudson jmail_hudson.cfg JMAIL_HUDSON.KEY
JMAIL_280,SQUISH jmail_squish jmail_squish.cfg JMAIL_SQUISH.KEY
JMAIL_280,JAM jmail_jam jmail_jam.cfg JMAIL_JAM.KEY
END
run husky/CONFIG.KEY "$kestrel" index HUSKY husky/config

# same FILE OTHER: the LF file's output is the CR LF file's, byte for byte.
same() {
  if ! cmp -s -- "$1" "$2"; then
    echo "run.sh: $2 (from LF line ends) differs from $1" >&2
    failed=1
  fi
}
same BACKBONE.KEY LF_LIST.KEY
same BACKBONE.RDM LF_LIST.RDM
same qmail/AREAS.KEY qmail_lf/AREAS_LF.KEY

echo "Key files made in $run_dir:"
find . -name '*.KEY' | sort | while read -r key; do
  printf '  %-30s %2d tags: %s\n' "${key#./}" "$(wc -l <"$key")" "$(tr -d '\r' <"$key" | paste -sd ' ')"
done
echo "Report BACKBONE.RPT:"
tr -d '\r' <BACKBONE.RPT | sed 's/^/  /'
exit "$failed"
