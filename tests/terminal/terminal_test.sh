#!/usr/bin/env bash
# Both programs on a pseudo-terminal and through a pipe:
#   - on the terminal the progress counters are rewritten in place: the raw bytes write several
#     figures at one column of the row, and the screen row shows the last one;
#   - the colour is set to light grey (SGR 37) first and reset (SGR 0) after the last line;
#   - with NO_COLOR=1 or with TERM unset or "dumb" on the terminal, and through a pipe, not one ESC
#     byte is written.
# The raw bytes come from script(1), or from tmux when script is missing; the screen is worked out
# from the bytes and, where tmux is installed, also read off a real tmux pane.
#
#     terminal_test.sh PLOVER KESTREL
#
# Exits 77 (skipped) when neither script nor tmux is installed.
set -uo pipefail
export LC_ALL=C

if [[ $# -ne 2 ]]; then
  echo "usage: terminal_test.sh PLOVER KESTREL" >&2
  exit 2
fi
plover=$(realpath -- "$1") || exit 2
kestrel=$(realpath -- "$2") || exit 2
source "$(dirname "${BASH_SOURCE[0]}")/../shell_checks.sh"
if ! have script && ! have tmux; then
  echo "SKIP: neither script nor tmux is installed, so no pseudo-terminal can be had"
  exit 77
fi

tmux_socket=$work/tmux.sock
before_cleanup() {
  if [[ -S $tmux_socket ]]; then tmux -S "$tmux_socket" kill-server 2>/dev/null; fi
}

# Inputs large enough for several counter updates: plover shows every 50th line, kestrel every
# fifth tag. Names without digits, so that every figure on a counter row is a count.
echo_lines=230
area_lines=37
{
  for ((i = 1; i <= echo_lines; i++)); do printf 'ECHO_%04d  Echo number %d\r\n' "$i" "$i"; done
} >"$work/list.txt"
{
  printf 'Sample BBS, QEcho areas\r\n'
  for ((i = 1; i <= area_lines; i++)); do printf '%d AREA_%03d 1:234/5\r\n' "$i" "$i"; done
} >"$work/areas.bbs"

plover_command=("$plover" compile list.txt out)
kestrel_command=("$kestrel" index qecho areas.bbs)
# counter row label, then its final row as the screen shows it (trailing blanks removed)
plover_rows=("  -- Reading LIST.TXT...[" "  -- Reading LIST.TXT...[$echo_lines] Lines")
kestrel_rows=("  -- Extracting echo tags...[" "  -- Extracting echo tags...[$area_lines] completed"
  "  -- Loading balanced file in to search tree [" \
  "  -- Loading balanced file in to search tree [$area_lines")

# pty_run OUT [VAR=VALUE...] -- COMMAND...: runs the command in $work on a pseudo-terminal and
# keeps the raw bytes it writes in OUT; returns the command's exit status.
pty_run() {
  local out=$1 settings=()
  shift
  while [[ $1 != -- ]]; do settings+=("$1"); shift; done
  shift
  local command
  command=$(printf '%q ' env "${settings[@]}" "$@")
  if have script; then
    (cd "$work" && SHELL=/bin/sh script -qfec "$command" /dev/null </dev/null >"$out")
  else
    tmux_run "$out" "" "$command"
  fi
}

# tmux_run RAW SCREEN COMMAND: runs the shell command in $work in a detached 100x60 tmux pane;
# keeps the pane's raw output in RAW when it is not empty, and the screen in SCREEN when it is not
# empty. Returns the command's exit status, which the pane's shell writes to a file (tmux's own
# report of it can lag behind under load).
tmux_run() {
  local raw=$1 screen=$2 command=$3 session=run$RANDOM status_file=$work/tmux.status
  rm -f -- "$status_file"
  tmux -S "$tmux_socket" -f /dev/null new-session -d -s "$session" -x 100 -y 60 -c "$work" \
    "tmux -S '$tmux_socket' wait-for go; $command; echo \$? >'$status_file'" || return 125
  tmux -S "$tmux_socket" set-option -t "$session" remain-on-exit on >/dev/null
  if [[ -n $raw ]]; then
    tmux -S "$tmux_socket" pipe-pane -O -t "$session" "cat >'$raw'"
  fi
  tmux -S "$tmux_socket" wait-for -S go
  for ((tries = 0; tries < 600; tries++)); do
    [[ -s $status_file ]] && break
    sleep 0.05
  done
  [[ -s $status_file ]] || { echo "the command in tmux did not finish"; return 124; }
  # tmux may not have read the last output yet: wait until the last line is on the screen and the
  # raw bytes have stopped growing.
  local size=-1 settled=0
  for ((tries = 0; tries < 200 && settled < 3; tries++)); do
    sleep 0.05
    if [[ -n $screen ]]; then
      tmux -S "$tmux_socket" capture-pane -p -t "$session" >"$screen"
      grep -q 'Finished sucessfully' "$screen" || continue
    fi
    if [[ -n $raw ]]; then
      grep -q -a 'Finished sucessfully' "$raw" || continue
      [[ $(stat -c %s "$raw") == "$size" ]] || { size=$(stat -c %s "$raw"); settled=0; continue; }
    fi
    settled=$((settled + 1))
  done
  tmux -S "$tmux_socket" kill-session -t "$session"
  return "$(cat "$status_file")"
}

# emulate RAW ROWS FIGURES: writes the rows a terminal shows for the bytes of RAW to ROWS, trailing
# blanks removed (CSI sequences change nothing on the row, CR goes to the row's start, LF to a new
# row, BS one column left), and every run of digits written to FIGURES as "row column figure".
emulate() {
  local bytes
  bytes=$(cat "$1"; printf x)
  bytes=${bytes%x}
  local -a rows=()
  local row=0 col=0 i c line figure="" figure_col=0 length=${#bytes}
  : >"$3"
  for ((i = 0; i < length; i++)); do
    c=${bytes:i:1}
    if [[ $c == [0-9] ]]; then
      [[ -z $figure ]] && figure_col=$col
      figure+=$c
    elif [[ -n $figure ]]; then
      echo "$row $figure_col $figure" >>"$3"
      figure=""
    fi
    case $c in
      $'\e')
        if [[ ${bytes:i+1:1} == "[" ]]; then
          for ((i += 2; i < length; i++)); do [[ ${bytes:i:1} == [@-~] ]] && break; done
        fi
        ;;
      $'\r') col=0 ;;
      $'\n') row=$((row + 1)) ;;
      $'\b') ((col > 0)) && col=$((col - 1)) ;;
      *)
        line=${rows[row]:-}
        while ((${#line} < col)); do line+=" "; done
        rows[row]="${line:0:col}$c${line:col+1}"
        col=$((col + 1))
        ;;
    esac
  done
  [[ -n $figure ]] && echo "$row $figure_col $figure" >>"$3"
  : >"$2"
  for ((i = 0; i <= row; i++)); do
    line=${rows[i]:-}
    echo "${line%"${line##*[! ]}"}" >>"$2"
  done
}

# check_counters NAME ROWS FIGURES LABEL FINAL_ROW: the row that begins with LABEL is FINAL_ROW,
# and at least three increasing figures were written on it, all at the column after LABEL.
check_counters() {
  local name=$1 rows=$2 figures=$3 label=$4 final=$5 row_number
  row_number=$(grep -n -F -- "$label" "$rows" | head -n 1 | cut -d: -f1)
  if [[ -z $row_number ]]; then
    fail "$name: no row begins with '$label'"
    return
  fi
  local shown
  shown=$(sed -n "${row_number}p" "$rows")
  [[ $shown == "$final" ]] || fail "$name: the row shows '$shown', not '$final'"
  local -a written
  mapfile -t written < <(awk -v row=$((row_number - 1)) -v col=${#label} \
    '$1 == row { print ($2 == col ? "" : "elsewhere ") $3 }' "$figures")
  local count=${#written[@]} previous=-1 figure
  ((count >= 3)) || fail "$name: only $count figures written on '$label'"
  ((count > 0)) || return
  for figure in "${written[@]}"; do
    if [[ $figure == elsewhere* ]]; then
      fail "$name: figure ${figure#elsewhere } written off the counter's column"
    elif ((figure <= previous)); then
      fail "$name: figure $figure follows $previous"
    fi
    previous=${figure#elsewhere }
  done
  local rest=${final#"$label"}
  local expected=${rest%%[^0-9]*}
  [[ ${written[count - 1]#elsewhere } == "$expected" ]] ||
    fail "$name: the last figure written is ${written[count - 1]:-none}, not $expected"
}

# check_no_escape NAME FILE
check_no_escape() {
  if grep -q $'\e' "$2"; then fail "$1: an ESC byte is written"; fi
}

# check_colour NAME RAW: SGR 37 comes before any text, SGR 0 after the last line, and no other
# escape sequence is written but SGR.
check_colour() {
  local name=$1 raw=$2
  [[ $(head -c 5 "$raw") == $'\e[37m' ]] || fail "$name: the output does not begin with SGR 37"
  local tail
  tail=$(tail -c 40 "$raw" | tr -d '\r\n')
  [[ $tail == *$'Finished sucessfully\e[0m' ]] ||
    fail "$name: SGR 0 does not follow the last line: '$(printf %q "$tail")'"
  local others
  others=$(grep -a -o $'\e[^m]*.' "$raw" | grep -v -E $'^\e\\[[0-9;]*m$' | head -n 3)
  [[ -z $others ]] || fail "$name: escape sequences other than SGR: $(printf %q "$others")"
}

for program in plover kestrel; do
  declare -n command=${program}_command rows=${program}_rows
  raw=$work/$program.raw
  pty_run "$raw" -u NO_COLOR TERM=xterm -- "${command[@]}"
  status=$?
  [[ $status -eq 0 ]] || fail "$program on a terminal: exit status $status"
  check_colour "$program on a terminal" "$raw"
  emulate "$raw" "$work/$program.rows" "$work/$program.figures"
  for ((r = 0; r < ${#rows[@]}; r += 2)); do
    check_counters "$program on a terminal" "$work/$program.rows" "$work/$program.figures" \
      "${rows[r]}" "${rows[r + 1]}"
  done

  # No colour with NO_COLOR set or without a terminal type; the counters still run in place.
  for setting in "NO_COLOR=1 TERM=xterm" "-u NO_COLOR TERM=dumb" "-u NO_COLOR -u TERM"; do
    read -r -a settings <<<"$setting"
    raw=$work/$program.plain.raw
    pty_run "$raw" "${settings[@]}" -- "${command[@]}"
    status=$?
    [[ $status -eq 0 ]] || fail "$program with $setting: exit status $status"
    check_no_escape "$program with $setting on a terminal" "$raw"
    emulate "$raw" "$work/$program.plain.rows" "$work/$program.plain.figures"
    for ((r = 0; r < ${#rows[@]}; r += 2)); do
      check_counters "$program with $setting" "$work/$program.plain.rows" \
        "$work/$program.plain.figures" "${rows[r]}" "${rows[r + 1]}"
    done
  done

  piped=$work/$program.piped
  (cd "$work" && env -u NO_COLOR "${command[@]}" </dev/null | cat >"$piped")
  status=$?
  [[ $status -eq 0 ]] || fail "$program through a pipe: exit status $status"
  check_no_escape "$program through a pipe" "$piped"
  for ((r = 1; r < ${#rows[@]}; r += 2)); do
    grep -q -x -F -- "${rows[r]}" <(sed 's/ *$//' "$piped") ||
      fail "$program through a pipe: no line '${rows[r]}'"
  done

  if have tmux; then
    screen=$work/$program.screen
    tmux_run "" "$screen" "$(printf '%q ' env -u NO_COLOR "${command[@]}")"
    status=$?
    [[ $status -eq 0 ]] || fail "$program in tmux: exit status $status"
    for ((r = 1; r < ${#rows[@]}; r += 2)); do
      grep -q -x -F -- "${rows[r]}" "$screen" || fail "$program in tmux: no row '${rows[r]}'"
    done
  fi
  unset -n command rows
done

finish "terminal checks"
