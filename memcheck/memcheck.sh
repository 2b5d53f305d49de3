#!/bin/sh
# Runs full compiles, full indexes, shows and reads of a compile under valgrind's memcheck, on
# copies of the example files in a scratch directory: any leak or memory error fails. Exits 77
# (skipped) when no valgrind is given or it cannot be run.
#
# usage: memcheck.sh PLOVER KESTREL EXAMPLES_DIR [VALGRIND]
set -u
plover=$1
kestrel=$2
examples=$3
valgrind=${4:-}

if [ -z "$valgrind" ] || ! command -v "$valgrind" >/dev/null 2>&1; then
  echo "memcheck: skipped: valgrind is not installed, or this is a sanitizer build"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/ftn-memcheck.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
for file in echoes.txt areas.bbs squish.cfg jmail_hudson.cfg jmail_squish.cfg jmail_jam.cfg; do
  cp "$examples/$file" "$work/" || exit 1
done
cp -R "$examples/husky" "$work/" || exit 1
# A list longer than the sort keeps in memory, so that its work file is paged too.
awk 'BEGIN {
  for (i = 0; i < 20000; i++) printf "ECHO_%05d Echo number %d\r\n", (i * 7919) % 20000, i
}' > "$work/long.txt" || exit 1
cd "$work" || exit 1

failed=0
# check NAME TEXT PROGRAM ARGS...: the program must exit 0 with no memcheck error and print TEXT
# (when TEXT is not empty).
check() {
  name=$1
  text=$2
  shift 2
  if "$valgrind" --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=all \
       --show-leak-kinds=all "$@" > "$name.log" 2>&1 &&
     { [ -z "$text" ] || grep -q "$text" "$name.log"; }; then
    echo "memcheck: $name clean"
  else
    echo "memcheck: $name FAILED"
    cat "$name.log"
    failed=1
  fi
}

# run NAME PROGRAM ARGS...: the program must finish successfully with no memcheck error.
run() {
  name=$1
  shift
  check "$name" "Finished sucessfully" "$@"
}

run compile "$plover" compile echoes.txt backbone
run compile-long "$plover" compile long.txt long
run index-squish "$kestrel" index squish_10 squish.cfg
run index-qmail "$kestrel" index qmail areas.bbs
run index-qecho "$kestrel" index qecho areas.bbs
run index-zmailh "$kestrel" index zmailh_125 areas.bbs
run index-jmail-hudson "$kestrel" index jmail_210,hudson jmail_hudson.cfg
run index-jmail-squish "$kestrel" index jmail_280,squish jmail_squish.cfg
run index-jmail-jam "$kestrel" index jmail_280,jam jmail_jam.cfg
run index-husky "$kestrel" index husky husky/config
check lookup "^C_ECHO The C programming language" "$plover" lookup backbone c_echo asm
check list-long "^ECHO_19999 Echo number" "$plover" list long
check list-to-file "" "$plover" list long -o listed.txt
check show-squish "^GARDENING" "$kestrel" show squish_10 squish.cfg
check show-json-husky '^{"tag":' "$kestrel" show --json husky husky/config
check show-json-node '^{"tag":' "$kestrel" show --json --node 1:234/6 qmail areas.bbs
check show-auto '"processor":"QMAIL"' "$kestrel" show --json auto areas.bbs
exit $failed
