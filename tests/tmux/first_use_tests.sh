# What a new user meets first: the README's first five minutes followed key
# by key, and a terminal one row short asked for that row. Sourced by
# run_tmux_tests.sh after program_tests.sh, whose helpers it uses.

# The indented commands of a README section, as written.
readme_commands() {
  awk -v section="$1" '
    /^## / { inside = ($0 == "## " section) }
    inside && /^    [^ ]/ { sub(/^    /, ""); print }' "$source_dir/README.md"
}

# The Game Boy screen running, or in a build without the core its notice.
wait_for_running() {
  wait_for "$1" " Running" 10 || wait_for "$1" "built without the Game Boy core" 1
}

# From the root of a copy of the tree: the built programs in build/ and the
# examples beside it. The steps are also the guide's first program: open
# examples/hello, Alt+C, "Compile as GamePak", examples/HELLO.GB, Alt+1,
# then Ctrl+F9 runs it.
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
  # The session has no display: the built-in core runs the program.
  tm send-keys -t "$name" C-F9
  check "step 5: Ctrl+F9 runs it on the Game Boy screen" wait_for_running "$name"
  tm send-keys -t "$name" Escape
  check "step 5: Esc goes back to the text" wait_for "$name" "; HELLO.ASM - a complete GamePak"
  exit_torvelix "$name"
  check "step 6: Exit ends with status 0" wait_for "$name" "TORVELIX-EXIT=0"
  end_session "$name"
}

# The request as the program writes it for an 80-column terminal.
row_request=$'\e[8;25;80t'

# tmux answers the window size report but ignores the resize request; the
# test plays the part of an xterm that obeys it by resizing the window.
test_first_row_request() {
  local name=first-rows dir
  dir=$(program_dir first-rows hello.asm)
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
  dir=$(program_dir first-rows-ignored hello.asm)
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


# --- Bytes to the terminal -------------------------------------------------------

# stable_size FILE: the file's size once it has stopped growing.
stable_size() {
  local last=-1 now tries=200
  now=$(stat -c %s "$1")
  while [ "$now" != "$last" ] && [ "$tries" -gt 0 ]; do
    last=$now
    sleep 0.02
    now=$(stat -c %s "$1")
    tries=$((tries - 1))
  done
  echo "$now"
}

# The largest store's worth of lines: text in front of the cursor on the
# odd lines, blank even lines.
write_full_store() {
  local i
  for ((i = 1; i <= 26880; i++)); do
    printf '        mov A,[HL]      ; line %d\r\n\r\n' "$i"
  done > "$1"
}

# typed_bytes SESSION LINE: types one character after another at the start
# of the line, each once the one before is on the screen, and prints the
# bytes sent to the terminal for each.
typed_bytes() {
  local name=$1 line=$2 out=$work/$1.out column before after
  for ((column = 2; column <= 41; column++)); do
    before=$(stable_size "$out")
    tm send-keys -t "$name" -l "x"
    wait_for "$name" " $line:$column ═" 5 || { echo "lost"; return; }
    after=$(stable_size "$out")
    echo $((after - before))
  done
}

# test_bytes_per_typed_character SYNTAX: with syntax colouring off (0) or
# on (1).
test_bytes_per_typed_character() {
  local syntax=$1 name=first-bytes-$1 dir sizes most over
  dir=$(program_dir "first-bytes-$1")
  write_full_store "$dir/BIG.ASM"
  write_settings "$dir" 25 "$syntax"
  start_torvelix "$name" "$dir" big
  tm send-keys -t "$name" End
  wait_for "$name" "53760 lines)"
  tm send-keys -t "$name" Enter
  wait_for "$name" " 1:1 ═" 60
  # In front of text on line 1, then on the blank line 2, then in front of
  # text again on line 3.
  sizes=$(typed_bytes "$name" 1)
  expect_equal "coloured syntax $syntax: the row after 40 characters typed in front of text" \
    "$(window_row "$(printf 'x%.0s' {1..40})        mov A,[HL]      ; line 1")" "$(row_text "$name" 3)"
  tm send-keys -t "$name" Down Home
  wait_for "$name" " 2:1 ═"
  sizes+=$'\n'$(typed_bytes "$name" 2)
  tm send-keys -t "$name" Down Home
  wait_for "$name" " 3:1 ═"
  sizes+=$'\n'$(typed_bytes "$name" 3)
  most=$(sort -n <<< "$sizes" | tail -1)
  over=$(awk '$1 > 100 || $1 == "lost"' <<< "$sizes" | wc -l)
  echo "note: bytes per typed character, coloured syntax $syntax:" \
    "$(sort -n <<< "$sizes" | awk '{ a[NR] = $1; s += $1 } END { printf "min %d median %d mean %.1f max %d of %d", a[1], a[int((NR + 1) / 2)], s / NR, a[NR], NR }')"
  expect_equal "coloured syntax $syntax: no typed character over 100 bytes (the most: $most)" 0 "$over"
  end_session "$name"
}

# --- Keys faster than drawing --------------------------------------------------

# The window after PgDn to the end of the largest store: lines 53740 to
# 53760, the cursor on the last.
expect_last_page() {
  local name=$1 row line text
  for ((row = 3; row <= 23; row++)); do
    line=$((53737 + row))
    text=""
    [ $((line % 2)) -eq 1 ] && text="        mov A,[HL]      ; line $(((line + 1) / 2))"
    expect_equal "last page: row $row" "$(window_row "$text")" "$(row_text "$name" "$row")"
  done
}

# A sanitizer build draws several times slower: its times are only shown.
sanitizer_build() { ldd "$torvelix" 2> /dev/null | grep -q libasan; }

# 2,688 PgDn sent at once go through the whole store: only the picture after
# the last one needs to be drawn. The best of three bursts counts, as the
# machine is shared.
test_page_down_burst() {
  local name=first-burst dir keys start end best=999999 ms attempt
  dir=$(program_dir first-burst)
  write_full_store "$dir/BIG.ASM"
  start_torvelix "$name" "$dir" big
  tm send-keys -t "$name" End
  wait_for "$name" "53760 lines)"
  tm send-keys -t "$name" Enter
  wait_for "$name" " 1:1 ═" 60
  # The bytes an xterm sends for PgDn, in one write: tmux takes longer to
  # look up 2,688 key names than the program takes for the keys.
  keys=$(printf '\e[6~%.0s' $(seq 2688))
  for attempt in 1 2 3; do
    start=$(date +%s%N)
    tm send-keys -t "$name" -l "$keys"
    if ! wait_for "$name" " 53760:1 ═" 20; then
      fail "burst $attempt: the last page not reached"
      break
    fi
    end=$(date +%s%N)
    ms=$(((end - start) / 1000000))
    [ "$ms" -lt "$best" ] && best=$ms
    expect_last_page "$name"
    tm send-keys -t "$name" C-PPage
    wait_for "$name" " 1:1 ═" 10
  done
  echo "note: 2688 PgDn at once: the last page after $best ms (best of three)"
  if sanitizer_build; then
    pass
  else
    check "2688 PgDn at once: the last page within 200 ms (best: $best ms)" test "$best" -le 200
  fi
  exit_torvelix "$name"
  end_session "$name"
}

# --- The help viewer's page keys -------------------------------------------------

# topic_line NAME N: line N of a topic of the help file, as the viewer shows
# it (74 columns at most).
topic_line() {
  awk -v name="[topic] \"$1\"" -v n="$2" '
    { sub(/\r$/, "") }
    $0 == name { inside = 1; next }
    inside && $0 == "[end]" { exit }
    inside && ++count == n { print substr($0, 1, 74); exit }' "$source_dir/data/TORVELIX.HLP"
}

# expect_viewer_top SESSION WHAT BUFFER-LINE: the viewer's first text row
# shows that buffer line (1 is blank, 2 the topic's first line).
expect_viewer_top() {
  local text=""
  [ "$3" -gt 1 ] && text=$(topic_line messages $(($3 - 1)))
  expect_text "$2" "$1" 3 1 "$(printf '║ %-74s   ║' "$text")"
}

# The 50 lines of "messages": PgDn moves by the 21 rows, End stops with the
# last line one row above the bottom (top 32), Home goes back.
test_first_help_page_keys() {
  local term=$1 name=first-help-$1 dir
  dir=$(program_dir "first-help-$1")
  write_lines "$dir/HELP.ASM" "messages"
  open_editor "$name" "$dir" help 80 25 "$term"
  tm send-keys -t "$name" C-F1
  check "$term: Ctrl+F1 opens the topic" wait_for "$name" "$(topic_line messages 1)"
  tm send-keys -t "$name" NPage
  expect_viewer_top "$name" "$term: PgDn" 22
  tm send-keys -t "$name" NPage
  expect_viewer_top "$name" "$term: PgDn again, to the end" 32
  tm send-keys -t "$name" PPage
  expect_viewer_top "$name" "$term: PgUp" 11
  tm send-keys -t "$name" Home
  expect_viewer_top "$name" "$term: Home" 1
  tm send-keys -t "$name" End
  expect_viewer_top "$name" "$term: End" 32
  tm send-keys -t "$name" Escape
  check "$term: Esc closes the viewer" wait_for "$name" "║messages"
  tm send-keys -t "$name" F1
  check "$term: F1 opens the index" wait_for "$name" "Every topic of this help file"
  tm send-keys -t "$name" Escape
  wait_gone "$name" "Every topic of this help file"
  exit_torvelix "$name"
  end_session "$name"
}

first_use_test_cases=(
  "first-five-minutes|test_first_five_minutes"
  "first-row-request|test_first_row_request"
  "first-row-request-ignored|test_first_row_request_ignored"
  "first-help-page-keys-xterm-256color|test_first_help_page_keys xterm-256color"
  "first-help-page-keys-tmux-256color|test_first_help_page_keys tmux-256color"
  "first-bytes-per-character|test_bytes_per_typed_character 0"
  "first-bytes-per-character-coloured|test_bytes_per_typed_character 1"
  "first-page-down-burst|test_page_down_burst"
)
