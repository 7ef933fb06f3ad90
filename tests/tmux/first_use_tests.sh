# What a new user meets first: the README's first five minutes followed key
# by key, and a terminal one row short asked for that row. Sourced by
# run_tmux_tests.sh after program_tests.sh, whose helpers it uses.

# The indented commands of a README section, as written.
readme_commands() {
  awk -v section="$1" '
    /^## / { inside = ($0 == "## " section) }
    inside && /^    [^ ]/ { sub(/^    /, ""); print }' "$source_dir/README.md"
}

# From the root of a copy of the tree: the built programs in build/ and the
# examples beside it.
test_first_five_minutes() {
  local name=first-five root=$work/five command
  mkdir -p "$root"
  cp -r "$examples" "$root/examples"
  ln -s "$(dirname "$torvelix")" "$root/build"
  start_session "$name" 80 25 xterm-256color "$root"
  : > "$work/$name.out"
  tm pipe-pane -t "$name" -O "cat >> '$work/$name.out'"
  mapfile -t commands < <(readme_commands "The first five minutes")
  expect_equal "README: three commands" 3 "${#commands[@]}"
  for command in "${commands[@]:0:2}"; do
    run_in "$name" "$command; echo COMMAND-EXIT=\$?"
    check "README: '$command' succeeds" wait_for "$name" "COMMAND-EXIT=0" 10
    tm send-keys -t "$name" C-l
    run_in "$name" "clear"
    wait_gone "$name" "COMMAND-EXIT"
  done
  expect_equal "README: HELLO.GB of 32768 bytes" 32768 "$(file_size "$root/examples/HELLO.GB")"
  rm "$root/examples/HELLO.GB"
  run_in "$name" "${commands[2]}; echo TORVELIX-EXIT=\$?"
  check "step 0: the memory dialog" wait_for "$name" "How much EMS memory would you like" 10
  tm send-keys -t "$name" Enter
  check "step 1: the source under its title" wait_for "$name" " examples/HELLO.ASM " 20
  check "step 1: the first line of the source" wait_for "$name" "; HELLO.ASM - a complete GamePak"
  tm send-keys -t "$name" F1
  check "step 2: F1 opens the help index" wait_for "$name" "Every topic of this help file"
  tm send-keys -t "$name" Escape
  check "step 2: Esc closes it" wait_gone "$name" "Every topic of this help file"
  tm send-keys -t "$name" M-c
  check "step 3: the Compile menu" wait_for "$name" "Compile as GamePak"
  tm send-keys -t "$name" Enter
  check "step 3: the compilation is done" wait_for "$name" "Done." 20
  check "step 3: HELLO.GB written again" test -s "$root/examples/HELLO.GB"
  tm send-keys -t "$name" M-1
  check "step 4: the text back" wait_for "$name" "; HELLO.ASM - a complete GamePak"
  exit_torvelix "$name"
  check "step 5: Exit ends with status 0" wait_for "$name" "TORVELIX-EXIT=0"
  end_session "$name"
}

# The request as the program writes it for an 80-column terminal.
row_request=$'\e[8;25;80t'

# tmux answers the window size report but ignores the resize request; the
# test plays the part of an xterm that obeys it by resizing the window.
test_first_row_request() {
  local name=first-rows dir
  dir=$(program_dir rows hello.asm)
  start_session "$name" 80 24 xterm-256color "$dir"
  : > "$work/$name.out"
  tm pipe-pane -t "$name" -O "cat >> '$work/$name.out'"
  run_in "$name" "$torvelix hello; echo TORVELIX-EXIT=\$?"
  check "80 x 24: 25 rows asked for" wait_sent "$name" "$row_request" 1
  tm resize-window -t "$name" -x 80 -y 25
  check "80 x 25 granted: the memory dialog" wait_for "$name" "How much EMS memory would you like"
  check "80 x 25 granted: no notice" eval '! screen_text "$name" | grep -qF "Terminal too small"'
  tm send-keys -t "$name" Enter
  check "80 x 25 granted: the editor" wait_for "$name" " 1:1 ═" 20
  tm resize-window -t "$name" -x 80 -y 24
  check "back at 80 x 24: the notice says what to do" \
    wait_for "$name" "To go on, make the window at least 80×25"
  expect_equal "asked once, at start only" 1 "$(count_sent "$name" "$row_request")"
  tm resize-window -t "$name" -x 80 -y 25
  check "80 x 25 again: the editor" wait_for "$name" " 1:1 ═"
  exit_torvelix "$name"
  end_session "$name"
}

# Without the resize the notice stays, saying how to go on.
test_first_row_request_ignored() {
  local name=first-rows-ignored dir
  dir=$(program_dir rows-ignored hello.asm)
  start_session "$name" 80 24 xterm-256color "$dir"
  : > "$work/$name.out"
  tm pipe-pane -t "$name" -O "cat >> '$work/$name.out'"
  run_in "$name" "$torvelix hello; echo TORVELIX-EXIT=\$?"
  check "not granted: the notice" wait_for "$name" "Torvelix needs 80 x 25" 10
  check "not granted: what to do" wait_for "$name" "To go on, make the window at least 80×25"
  expect_equal "not granted: asked once" 1 "$(count_sent "$name" "$row_request")"
  tm resize-window -t "$name" -x 80 -y 25
  check "resized by hand: the memory dialog" wait_for "$name" "How much EMS memory would you like"
  tm send-keys -t "$name" Enter
  wait_for "$name" " 1:1 ═" 20
  exit_torvelix "$name"
  end_session "$name"
}

run_first_use_tests() {
  test_first_five_minutes
  test_first_row_request
  test_first_row_request_ignored
}
