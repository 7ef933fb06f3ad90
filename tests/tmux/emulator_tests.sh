# The built program run in the built-in Game Boy core, inside a real
# terminal: the run keys reach the program under each TERM. Sourced by
# run_tmux_tests.sh after program_tests.sh, whose helpers it uses.

# wait_output FILE TEXT: until the program has sent the bytes.
wait_output() {
  local tries=250
  while [ "$tries" -gt 0 ]; do
    grep -aqF -- "$2" "$1" 2> /dev/null && return 0
    sleep 0.02
    tries=$((tries - 1))
  done
  return 1
}
output_lacks() { ! grep -aqF -- "$2" "$1"; }

# The sessions have no DISPLAY: Ctrl+F9 runs the program in the built-in core.
test_program_run() {
  local term=$1 name=run-$1 dir
  dir=$(program_dir "run-$1" sprite.asm TILES.BIN)
  open_editor "$name" "$dir" sprite 80 25 "$term"
  tm send-keys -t "$name" C-F9
  check "Ctrl+F9 in $term: the Game Boy screen runs" wait_for "$name" " Running" 10
  check "Ctrl+F9 in $term: the status line says why" \
    wait_for "$name" "No display: the built-in core runs it"
  check "Ctrl+F9 in $term: the picture in half blocks" wait_for "$name" "▀"
  # Key releases are asked for while the picture shows, and only then.
  check "$term: key releases asked for on the Game Boy screen" \
    wait_output "$work/$name.out" $'\e[>3u'
  check "$term: not given up while it shows" output_lacks "$work/$name.out" $'\e[<u'
  tm send-keys -t "$name" F5
  check "F5 in $term pauses" wait_for "$name" " Paused"
  tm send-keys -t "$name" F9
  check "F9 in $term runs again" wait_for "$name" " Running  frame"
  tm send-keys -t "$name" M-1
  check "Alt+1 in $term: back to the text" wait_for "$name" "; SPRITE.ASM"
  check "$term: key releases given up with the picture" wait_output "$work/$name.out" $'\e[<u'
  # Esc as that protocol sends it: ESC [ 27 u.
  tm send-keys -t "$name" M-3
  check "Alt+3 in $term: the Game Boy screen again" wait_for "$name" " Paused"
  tm send-keys -t "$name" -H 1b 5b 32 37 75
  check "Esc in the protocol's form in $term: back to the text" wait_for "$name" "; SPRITE.ASM"
  # The breakpoint on the Frame label, line 91.
  tm send-keys -t "$name" C-PageUp
  tm send-keys -t "$name" -N 90 Down
  check "line 91 in $term" wait_for "$name" " 91:1 "
  tm send-keys -t "$name" C-F8 F9
  check "Ctrl+F8, F9 in $term: stopped at the breakpoint" wait_for "$name" "Breakpoint: line 92" 10
  tm send-keys -t "$name" F7
  check "F7 in $term steps into the call" wait_for "$name" "Step: line 126"
  tm send-keys -t "$name" C-F7
  send_keys "$name" "lit:@Tiles Enter"
  check "Ctrl+F7 in $term watches a label" wait_for "$name" "Watch @Tiles = 0228h: 3C 3C 42 42"
  exit_torvelix "$name"
  end_session "$name"
}

emulator_test_cases=(
  "run-xterm-256color|test_program_run xterm-256color"
  "run-tmux-256color|test_program_run tmux-256color"
)
