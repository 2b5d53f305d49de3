#!/bin/sh
# Runs a Windows program under wine: the emulator of the cross build.
#
#     wine_run.sh WINE PROGRAM [ARGUMENTS...]
#
# The build lists each test program's cases (--gtest_list_tests) to register them, and wine now and
# then fails a start under a full machine with no output at all; such a listing is tried up to
# three times, so that one lost start does not fail the build. Every other run is run once.
wine=$1
shift
case " $* " in
  *" --gtest_list_tests "*) ;;
  *) exec "$wine" "$@" ;;
esac
for try in 1 2 3; do
  listing=$("$wine" "$@")
  status=$?
  if [ "$status" -eq 0 ] || [ -n "$listing" ] || [ "$try" -eq 3 ]; then
    [ -n "$listing" ] && printf '%s\n' "$listing"
    exit "$status"
  fi
  echo "wine_run.sh: wine ended with status $status and no output; starting it again" >&2
done
