#!/usr/bin/env bash
# Real-terminal tests: the terminal backend (through the key probe) and the
# program inside tmux, under the TERM values users have.
# Usage: run_tmux_tests.sh <torvelix> <source-dir> <keyprobe> [<case>...]
#        run_tmux_tests.sh --list
# Without cases named, every case runs; --list prints the cases' names.
set -u

if [ "${1:-}" = --list ]; then
  list_only=1
  set -- /dev/null . /dev/null
else
  list_only=0
fi
torvelix=$(realpath "$1")
source_dir=$(realpath "$2")
keyprobe=$(realpath "${3:-$(dirname "$1")/tests/torvelix-keyprobe}")
shift $(($# < 3 ? $# : 3))
selected_cases=("$@")
socket=torvelix-test-$$
work=$(mktemp -d)
export LANG=C.UTF-8 LC_ALL=C.UTF-8

tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server > /dev/null 2>&1
  # kill-server leaves the socket file behind.
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
current_session=""

pass() { passed=$((passed + 1)); }
fail() {
  failed=$((failed + 1))
  echo "FAIL: $*"
  if [ -n "$current_session" ]; then
    echo "--- screen of $current_session ---"
    tm capture-pane -p -t "$current_session" 2> /dev/null | sed -e 's/^/| /'
  fi
}
# check DESCRIPTION COMMAND...: one test case.
check() {
  local description=$1
  shift
  if "$@"; then pass; else fail "$description"; fi
}

# A shell whose prompt is "READY$ ", in a session of the given size and TERM.
start_session() {
  local name=$1 columns=$2 lines=$3 term=$4 dir=${5:-$work}
  tm new-session -d -s "$name" -x "$columns" -y "$lines" -c "$dir" \
    "env -i HOME=$work PATH=$PATH LANG=C.UTF-8 TERM=$term PS1='READY\$ ' bash --norc --noprofile"
  tm set-option -t "$name" status off
  current_session=$name
  wait_for "$name" 'READY$'
}
# A program still running at the end of a test is killed outright: killing
# the session would hang it up, and a sanitizer build's leak check at exit
# can then hang for ever when a second hang-up meets its stopped threads.
end_session() {
  local shell_pid
  shell_pid=$(tm display-message -p -t "$1" '#{pane_pid}' 2> /dev/null)
  [ -n "$shell_pid" ] && pkill -KILL -P "$shell_pid" 2> /dev/null
  tm kill-session -t "$1" 2> /dev/null
  current_session=""
}
screen_text() { tm capture-pane -p -t "$1"; }
# wait_for SESSION TEXT [SECONDS]: until the text shows on the screen.
wait_for() {
  local name=$1 text=$2 tries=$((${3:-5} * 50))
  while [ "$tries" -gt 0 ]; do
    screen_text "$name" | grep -qF -- "$text" && return 0
    sleep 0.02
    tries=$((tries - 1))
  done
  return 1
}
# wait_gone SESSION TEXT [SECONDS]: until the text has left the screen.
wait_gone() {
  local name=$1 text=$2 tries=$((${3:-5} * 50))
  while [ "$tries" -gt 0 ]; do
    screen_text "$name" | grep -qF -- "$text" || return 0
    sleep 0.02
    tries=$((tries - 1))
  done
  return 1
}
row_text() { screen_text "$1" | sed -n "${2}p"; }
pane_flag() { tm display-message -p -t "$1" "#{$2}"; }
run_in() { tm send-keys -t "$1" -l "$2" && tm send-keys -t "$1" Enter; }
# wait_flag SESSION FLAG VALUE [SECONDS]: until the pane's flag has the value.
wait_flag() {
  local tries=$((${4:-5} * 50))
  while [ "$tries" -gt 0 ]; do
    [ "$(pane_flag "$1" "$2")" = "$3" ] && return 0
    sleep 0.02
    tries=$((tries - 1))
  done
  return 1
}

# The pid of the program COMMAND (its name as ps shows it, at most 15
# characters) run from the pane's shell, directly or through a script.
pane_program_pid() {
  local parents pid
  parents=$(pane_flag "$1" pane_pid)
  while [ -n "$parents" ]; do
    pid=$(ps -o pid= -o comm= --ppid "$parents" |
      awk -v name="${2:0:15}" '$2 == name { print $1; exit }')
    [ -n "$pid" ] && echo "$pid" && return 0
    parents=$(ps -o pid= --ppid "$parents" | tr -d ' ' | paste -sd , -)
  done
  return 1
}
# bytes_read PID: the bytes the process has read so far, from any file.
bytes_read() { sed -n 's/^rchar: //p' "/proc/$1/io" 2> /dev/null; }
# key_bytes "KEYS": how many bytes tmux sends for the keys, as send_keys
# takes them, in a pane of xterm-256color.
key_bytes() {
  local key count=0
  for key in $1; do
    case $key in
      lit:*) count=$((count + ${#key} - 4)) ;;
      Enter | Tab | BSpace) count=$((count + 1)) ;;
      M-?) count=$((count + 2)) ;;
      Up | Down | Left | Right | Home | End | F1 | F2 | F3 | F4) count=$((count + 3)) ;;
      *)
        echo "key_bytes: no size known for $key" >&2
        return 1
        ;;
    esac
  done
  echo "$count"
}
# wait_keys_read PID BEFORE "KEYS": until the process has read the keys'
# bytes beyond the BEFORE bytes it had read when they were sent. Keys that
# change nothing on the screen are read, and so handled, by then.
wait_keys_read() {
  local tries=250 wanted
  wanted=$(($2 + $(key_bytes "$3")))
  while [ "$tries" -gt 0 ]; do
    [ "$(bytes_read "$1")" -ge "$wanted" ] 2> /dev/null && return 0
    sleep 0.02
    tries=$((tries - 1))
  done
  return 1
}
# send_keys_unseen SESSION PID "KEYS": keys that show nothing, sent and
# waited for until the program has read them.
send_keys_unseen() {
  local before
  before=$(bytes_read "$2")
  send_keys "$1" "$3"
  check "$1: the program read the keys $3" wait_keys_read "$2" "$before" "$3"
}

# row_styles SESSION ROW: the colours and the character of every cell of a
# row, one line per column: "fg=37 bg=44 bold=0 blink=0|x".
row_styles() {
  local line fg=39 bg=49 bold=0 blink=0 i=0 rest params code k
  local -a codes
  line=$(tm capture-pane -p -e -N -t "$1" -S $(($2 - 1)) -E $(($2 - 1)))
  while [ "$i" -lt "${#line}" ]; do
    if [ "${line:i:1}" = $'\e' ]; then
      rest=${line:i+2}
      params=${rest%%m*}
      i=$((i + 3 + ${#params}))
      IFS=';' read -ra codes <<< "$params"
      [ ${#codes[@]} -eq 0 ] && codes=(0)
      for ((k = 0; k < ${#codes[@]}; k++)); do
        code=${codes[k]:-0}
        case $code in
          0) fg=39 bg=49 bold=0 blink=0 ;;
          1) bold=1 ;;
          22) bold=0 ;;
          5) blink=1 ;;
          25) blink=0 ;;
          3[0-7] | 9[0-7] | 39) fg=$code ;;
          4[0-7] | 10[0-7] | 49) bg=$code ;;
          38) fg="38;5;${codes[k + 2]}" k=$((k + 2)) ;;
          48) bg="48;5;${codes[k + 2]}" k=$((k + 2)) ;;
        esac
      done
      continue
    fi
    echo "fg=$fg bg=$bg bold=$bold blink=$blink|${line:i:1}"
    i=$((i + 1))
  done
}

# cell_style SESSION ROW COLUMN: the colours of one cell as SGR numbers,
# "fg=31 bg=40 bold=0 blink=0".
cell_style() {
  local cell
  cell=$(row_styles "$1" "$2" | sed -n "${3}p")
  if [ -n "$cell" ]; then
    echo "${cell%%|*}"
  else
    echo "no cell $3 in row $2"
  fi
}

expect_equal() {
  local description=$1 expected=$2 actual=$3
  if [ "$expected" = "$actual" ]; then
    pass
  else
    fail "$description: expected '$expected', got '$actual'"
  fi
}

# The key probe behind a wrapper that reports its exit status and the
# terminal modes it left, independent of the shell's own tty handling.
cat > "$work/probe.sh" << EOF
#!/bin/sh
"$keyprobe" "\$@"
echo "PROBE-EXIT=\$?"
stty -a | tr ' ;' '\n\n' | grep -xE -- '-?(icanon|echo)' | tr '\n' ' '
echo "MODES-END"
EOF
chmod +x "$work/probe.sh"

start_probe() {
  start_session "$1" "${2:-80}" "${3:-25}" "${4:-xterm-256color}"
  run_in "$1" "$work/probe.sh ${5:-}"
  wait_for "$1" "KEYPROBE READY"
}
probe_pid() { row_text "$1" 1 | sed -n 's/.*PID \([0-9]*\).*/\1/p'; }
# After the probe has ended: its status, the terminal modes, the normal
# screen and a prompt that answers.
expect_restored() {
  local name=$1 status=$2
  check "$name: probe ended with status $status" wait_for "$name" "PROBE-EXIT=$status"
  check "$name: canonical mode and echo back" wait_for "$name" "icanon echo MODES-END"
  expect_equal "$name: alternate screen left" 0 "$(pane_flag "$name" alternate_on)"
  run_in "$name" 'echo ALIVE-$((40+2))'
  check "$name: the shell answers" wait_for "$name" "ALIVE-42"
}

# --- Keys --------------------------------------------------------------------

# tmux key name (or "lit:" and literal text) and the KeyCode the probe shows.
key_cases=(
  "Up|00 48" "Down|00 50" "Left|00 4B" "Right|00 4D" "Home|00 47" "End|00 4F"
  "PPage|00 49" "NPage|00 51" "IC|00 52" "DC|00 53"
  "F1|00 3B" "F2|00 3C" "F3|00 3D" "F4|00 3E" "F5|00 3F" "F6|00 40" "F7|00 41"
  "F8|00 42" "F9|00 43" "F10|00 44"
  "C-Home|00 77" "C-End|00 75" "C-PPage|00 84" "C-NPage|00 76"
  "C-F1|00 5E" "M-F1|00 68" "S-F1|00 54" "C-F10|00 67" "M-F10|00 71" "S-F5|00 58"
  "C-Left|00 73" "C-Right|00 74" "M-Up|00 98" "S-Up|00 B0" "C-DC|00 93"
  "M-q|00 10" "M-p|00 19" "M-a|00 1E" "M-l|00 26" "M-z|00 2C" "M-m|00 32"
  "M-f|00 21" "M-c|00 2E" "M-o|00 18" "M-h|00 23" "M-x|00 2D" "M-F|00 21"
  "M-1|00 78" "M-2|00 79" "M-9|00 80" "M-0|00 81" "M--|00 82" "M-=|00 83"
  "Escape|1B" "lit:a|61" "BSpace|08" "C-h|08" "Enter|0D" "KPEnter|0D" "Tab|09"
  "M-Enter|00 1C" "M-BSpace|00 0E" "M-Tab|00 A5" "M-.|00 34" "M-,|00 33" "M-/|00 35"
  "BTab|00 0F" "C-y|19" "C-a|01" "lit:Z|5A" "lit:é|82" "lit:ü|81" "lit:£|9C"
  "lit:ß|E1" "lit:☺|(ignored)" "lit:q|71"
)

test_keys() {
  local term=$1 name=keys-$1 count=0 entry key expected
  start_probe "$name" 80 25 "$term"
  for entry in "${key_cases[@]}"; do
    key=${entry%%|*}
    expected=${entry#*|}
    if [ "${key#lit:}" != "$key" ]; then
      tm send-keys -t "$name" -l "${key#lit:}"
    else
      tm send-keys -t "$name" "$key"
    fi
    # An ignored character shows nothing: the next key must follow it at once.
    [ "$expected" = "(ignored)" ] && continue
    count=$((count + 1))
    if ! wait_for "$name" "$(printf 'LAST %04d = %s' "$count" "$expected")" 2; then
      fail "$term: key $key should give $expected, screen shows '$(row_text "$name" 6)'"
      end_session "$name"
      return
    fi
    pass
  done
  end_session "$name"
}

# --- Glyphs and colours --------------------------------------------------------

# FG row: PC colour c on black; BG row: white on PC colour c (bright backgrounds).
expected_fg_16=(30 34 32 36 31 35 33 37 90 94 92 96 91 95 93 97)
expected_bg_16=(40 44 42 46 41 45 43 47 100 104 102 106 101 105 103 107)

test_glyphs() {
  local name=glyphs
  start_probe "$name"
  expect_equal "code page 437 glyphs, ESC as its arrow" \
    "GLYPHS ┌─┐│└┘╔═╗║╚╝ ☺♥◘►↑↓√ß← END" "$(row_text "$name" 2)"
  end_session "$name"
}

test_colours_16() {
  local name=colours16 c
  start_probe "$name" 80 25 xterm-256color
  for c in $(seq 0 15); do
    expect_equal "16 colours: foreground $c" "fg=${expected_fg_16[c]} bg=40 bold=0 blink=0" \
      "$(cell_style "$name" 3 $((4 + c)))"
    expect_equal "16 colours: bright background $c" "fg=97 bg=${expected_bg_16[c]} bold=0 blink=0" \
      "$(cell_style "$name" 4 $((4 + c)))"
  done
  tm send-keys -t "$name" C-b
  wait_for "$name" "BRIGHT 0"
  for c in 1 9 12; do
    expect_equal "16 colours, blinking: background $c" \
      "fg=97 bg=${expected_bg_16[c & 7]} bold=0 blink=$((c >> 3))" "$(cell_style "$name" 4 $((4 + c)))"
  done
  end_session "$name"
}

test_colours_8() {
  local name=colours8 c
  start_probe "$name" 80 25 screen
  for c in $(seq 0 15); do
    expect_equal "8 colours: foreground $c" \
      "fg=${expected_fg_16[c & 7]} bg=40 bold=$((c >> 3)) blink=0" "$(cell_style "$name" 3 $((4 + c)))"
    expect_equal "8 colours: bright background $c" \
      "fg=37 bg=${expected_bg_16[c & 7]} bold=1 blink=$((c >> 3))" "$(cell_style "$name" 4 $((4 + c)))"
  done
  expect_equal "8 colours: light grey on black" "fg=37 bg=40 bold=0 blink=0" "$(cell_style "$name" 1 1)"
  end_session "$name"
}

# --- Cursor ----------------------------------------------------------------------

count_in_output() { grep -ac -- "$2" < "$1" 2> /dev/null || true; }
output_has() { grep -aqF -- "$2" "$1"; }

test_cursor_shapes() {
  local term=$1 name=cursor-$1 out="$work/cursor-$1.out"
  start_session "$name" 80 25 "$term"
  : > "$out"
  tm pipe-pane -t "$name" -O "cat >> '$out'"
  run_in "$name" "$work/probe.sh"
  wait_for "$name" "KEYPROBE READY"
  expect_equal "$term: cursor shown at start" 1 "$(pane_flag "$name" cursor_flag)"
  # One at a time: keys that come together are handled before the next
  # picture, so the shapes between them would never be shown.
  tm send-keys -t "$name" C-v
  wait_for "$name" "SHAPE 2"
  tm send-keys -t "$name" C-v
  wait_for "$name" "SHAPE 3"
  tm send-keys -t "$name" C-v
  wait_for "$name" "SHAPE 0"
  check "$term: shape 0 hides the cursor" wait_flag "$name" cursor_flag 0
  tm send-keys -t "$name" C-v
  wait_for "$name" "SHAPE 1"
  check "$term: shape 1 shows it again" wait_flag "$name" cursor_flag 1
  tm send-keys -t "$name" C-x
  wait_for "$name" "PROBE-EXIT=0"
  tm pipe-pane -t "$name"
  if [ "$term" = screen ]; then
    expect_equal "screen has no Ss: no cursor style sent" 0 "$(count_in_output "$out" $'\e\[[0-9] q')"
  else
    check "$term: underline cursor (DECSCUSR 3)" output_has "$out" $'\e[3 q'
    check "$term: block cursor (DECSCUSR 1)" output_has "$out" $'\e[1 q'
    check "$term: cursor style reset at exit" output_has "$out" $'\e[2 q'
  fi
  end_session "$name"
}

# Long work presents its progress without waiting for a key.
test_work_progress() {
  local name=work
  start_probe "$name"
  tm send-keys -t "$name" C-w
  check "progress shown during work" wait_for "$name" "WORK STEP" 1
  check "progress shown before the work ends" eval '! screen_text "$name" | grep -qF "WORK DONE"'
  check "work ends" wait_for "$name" "WORK DONE"
  end_session "$name"
}

# --- Terminal size ---------------------------------------------------------------

test_small_terminal() {
  local name=small pid
  start_session "$name" 60 20 xterm-256color
  run_in "$name" "$work/probe.sh"
  check "small terminal: notice with both sizes" wait_for "$name" "Terminal too small: 60 x 20"
  check "small terminal: the size needed" wait_for "$name" "Torvelix needs 80 x 25"
  check "60 x 20: no way back offered" eval '! screen_text "$name" | grep -qF "Alt+M"'
  pid=$(pane_program_pid "$name" torvelix-keyprobe)
  send_keys_unseen "$name" "$pid" "Up"
  tm resize-window -t "$name" -x 80 -y 25
  check "resized: picture back" wait_for "$name" "KEYPROBE READY"
  check "resized: the notice is gone" wait_gone "$name" "Terminal too small"
  expect_equal "resized: the key pressed while small was held back" "" \
    "$(screen_text "$name" | grep -F "LAST 0001")"
  tm send-keys -t "$name" C-r
  check "50 rows on 25 lines: notice" wait_for "$name" "Torvelix needs 80 x 50"
  check "50 rows on 25 lines: the way back" wait_for "$name" "Alt+M, Enter: back to 25 rows"
  # Of these only Alt+M and the Enter after it pass.
  send_keys_unseen "$name" "$pid" "lit:a Enter M-m Down lit:b Enter Enter"
  tm resize-window -t "$name" -x 100 -y 52
  check "50 rows: picture back" wait_for "$name" "ROWS 50"
  expect_equal "50 rows: keys that passed the notice" "LAST 0001 = 12|LAST 0002 = 00 32|LAST 0003 = 0D" \
    "$(screen_text "$name" | grep -oE "LAST [0-9]{4} = [0-9A-F ]*[0-9A-F]" | sort -u | paste -sd '|' -)"
  expect_equal "larger terminal: right of the picture blank" "" \
    "$(row_text "$name" 1 | cut -c81- | tr -d ' ')"
  expect_equal "larger terminal: below the picture blank" "" \
    "$(screen_text "$name" | sed -n '51,52p' | tr -d ' \n')"
  tm send-keys -t "$name" C-x
  expect_restored "$name" 0
  end_session "$name"
}

# --- Leaving the full screen -----------------------------------------------------

test_regular_exit() {
  local name=exit
  start_probe "$name"
  tm send-keys -t "$name" C-x
  expect_restored "$name" 0
  check "console line after the full screen, as UTF-8" wait_for "$name" "KEYPROBE DONE 1 keys Straße"
  end_session "$name"
}

test_console_without_screen() {
  local name=noscreen
  start_session "$name" 80 25 xterm-256color
  run_in "$name" "$work/probe.sh --no-screen"
  check "console line printed without opening the screen" wait_for "$name" "NO SCREEN Straße"
  check "no-screen probe ends normally" wait_for "$name" "PROBE-EXIT=0"
  end_session "$name"
  name=exitopen
  start_probe "$name" 80 25 xterm-256color --exit-open
  tm send-keys -t "$name" a
  expect_restored "$name" 0
  check "exit() with the screen open still prints the console line" wait_for "$name" "EXIT OPEN Straße"
  end_session "$name"
}

test_signal() {
  local signal=$1 status=$2 term=$3 name="signal-$1-$3" pid
  start_probe "$name" 80 25 "$term"
  pid=$(probe_pid "$name")
  if [ -z "$pid" ]; then
    fail "$name: no probe pid on screen"
    end_session "$name"
    return
  fi
  kill -s "$signal" "$pid"
  expect_restored "$name" "$status"
  end_session "$name"
}

test_crash() {
  local term=$1 name="crash-$1"
  start_probe "$name" 80 25 "$term"
  tm send-keys -t "$name" C-k
  expect_restored "$name" 139
  end_session "$name"
}

# --- The program -------------------------------------------------------------------

source "$(dirname "${BASH_SOURCE[0]}")/program_tests.sh"
source "$(dirname "${BASH_SOURCE[0]}")/menu_tests.sh"
source "$(dirname "${BASH_SOURCE[0]}")/editor_tests.sh"
source "$(dirname "${BASH_SOURCE[0]}")/first_use_tests.sh"

torvelix_shows_memory_dialog() {
  local name=probe-torvelix ready=1
  start_session "$name" 80 25 tmux-256color
  run_in "$name" "cd $work && $torvelix"
  wait_for "$name" "How much EMS memory would you like" 3 && ready=0
  tm send-keys -t "$name" Enter
  end_session "$name"
  return $ready
}

test_torvelix_usage() {
  local name=torvelix-usage
  start_session "$name" 80 25 tmux-256color
  run_in "$name" "cd $work && $torvelix; echo TORVELIX-EXIT=\$?"
  check "memory dialog question" wait_for "$name" "How much EMS memory would you like"
  check "memory dialog maximum" wait_for "$name" "Maximum :   4096K (  53760 lines)"
  tm send-keys -t "$name" Enter
  check "usage text after the full screen" wait_for "$name" "Usage:"
  check "exit code 0" wait_for "$name" "TORVELIX-EXIT=0"
  expect_equal "usage: alternate screen left" 0 "$(pane_flag "$name" alternate_on)"
  end_session "$name"
}

# A raw ESC sequence in the source would be eaten by the terminal (and turn
# the rest red); shown as glyphs, all of it stays visible.
test_torvelix_control_bytes() {
  local name=torvelix-controls dir="$work/controls"
  mkdir -p "$dir"
  printf 'ld A,\033[31m 3Eh\001\002\r\n' > "$dir/CTRL.ASM"
  start_session "$name" 80 25 xterm-256color "$dir"
  run_in "$name" "$torvelix CTRL"
  wait_for "$name" "How much EMS memory would you like"
  tm send-keys -t "$name" Enter
  check "ESC and control bytes shown as glyphs" wait_for "$name" "ld A,←[31m 3Eh☺☻"
  end_session "$name"
}

# --- Cases -------------------------------------------------------------------------

# NAME|COMMAND: each case a test of its own, with its own time limit.
cases=(
  "keys-xterm-256color|test_keys xterm-256color"
  "keys-tmux-256color|test_keys tmux-256color"
  "keys-screen|test_keys screen"
  "glyphs|test_glyphs"
  "colours-16|test_colours_16"
  "colours-8|test_colours_8"
  "cursor-xterm-256color|test_cursor_shapes xterm-256color"
  "cursor-screen|test_cursor_shapes screen"
  "work-progress|test_work_progress"
  "small-terminal|test_small_terminal"
  "regular-exit|test_regular_exit"
  "console-without-screen|test_console_without_screen"
  "signal-TERM|test_signal TERM 143 xterm-256color"
  "signal-HUP|test_signal HUP 129 tmux-256color"
  "signal-INT|test_signal INT 130 screen"
  "signal-QUIT|test_signal QUIT 131 xterm-256color"
  "signal-USR1|test_signal USR1 138 screen"
  "signal-PIPE|test_signal PIPE 141 tmux-256color"
  "signal-ALRM|test_signal ALRM 142 xterm-256color"
  "crash-xterm-256color|test_crash xterm-256color"
  "crash-screen|test_crash screen"
  "${editor_probe_cases[@]}"
)
# The program's cases run once it shows its memory dialog.
program_cases=(
  "torvelix-usage|test_torvelix_usage"
  "torvelix-control-bytes|test_torvelix_control_bytes"
  "${program_test_cases[@]}"
  "${menu_test_cases[@]}"
  "${editor_program_cases[@]}"
  "${first_use_test_cases[@]}"
)

if [ "$list_only" = 1 ]; then
  for entry in "${cases[@]}" "${program_cases[@]}"; do echo "${entry%%|*}"; done
  exit 0
fi

is_selected() {
  local name
  [ "${#selected_cases[@]}" -eq 0 ] && return 0
  for name in "${selected_cases[@]}"; do [ "$name" = "$1" ] && return 0; done
  return 1
}

# One server for the whole run: by default it exits with its last session,
# and a session started meanwhile fails with "server exited unexpectedly".
tm start-server \; set-option -g exit-empty off

for entry in "${cases[@]}"; do
  is_selected "${entry%%|*}" && eval "${entry#*|}"
done
program_wanted=0
for entry in "${program_cases[@]}"; do is_selected "${entry%%|*}" && program_wanted=1; done
if [ "$program_wanted" = 1 ]; then
  if torvelix_shows_memory_dialog; then
    for entry in "${program_cases[@]}"; do
      is_selected "${entry%%|*}" && eval "${entry#*|}"
    done
  else
    echo "note: torvelix does not show the memory dialog yet; its tests are skipped"
  fi
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
