# The built program run in the built-in Game Boy core, inside a real
# terminal: the run keys reach the program under each TERM. Sourced by
# run_tmux_tests.sh after program_tests.sh, whose helpers it uses.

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
  tm send-keys -t "$name" F5
  check "F5 in $term pauses" wait_for "$name" " Paused"
  tm send-keys -t "$name" F9
  check "F9 in $term runs again" wait_for "$name" " Running  frame"
  tm send-keys -t "$name" M-1
  check "Alt+1 in $term: back to the text" wait_for "$name" "; SPRITE.ASM"
  exit_torvelix "$name"
  end_session "$name"
}

run_emulator_tests() {
  for term in xterm-256color tmux-256color; do test_program_run "$term"; done
}
