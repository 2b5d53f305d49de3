# Helpers that the shell tests source: a scratch directory $work that is removed at exit (after
# the test's own `before_cleanup`, if it defines one), a count of failed checks, and the last line.
work=$(mktemp -d)
failures=0
trap 'declare -F before_cleanup >/dev/null && before_cleanup; rm -rf -- "$work"' EXIT

have() { command -v "$1" >/dev/null 2>&1; }

# need TOOL...: exits 77 (the test is skipped) when one of the tools is missing.
need() {
  local tool
  for tool in "$@"; do
    if ! have "$tool"; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
}

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# finish WHAT: exits 1 when a check failed, else prints that WHAT passed and exits 0.
finish() {
  if ((failures > 0)); then
    echo "$failures failed checks"
    exit 1
  fi
  echo "$1 passed"
  exit 0
}
