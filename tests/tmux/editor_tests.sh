# The editor's extra keys, bracketed pastes and mouse reports through a real
# terminal: the key probe shows what the terminal backend makes of each, and
# the program acts on them. Sourced by run_tmux_tests.sh, whose helpers and
# variables (and those of program_tests.sh) they use.

# tmux key name and the KeyCode the probe shows. Ctrl+R and Ctrl+X steer the
# probe (rows, quit): the program's test below sends those.
editor_key_cases=(
  "S-Up|00 B0" "S-Down|00 B1" "S-Left|00 B2" "S-Right|00 B3" "S-Home|00 B4" "S-End|00 B5"
  "S-PPage|00 B6" "S-NPage|00 B7" "S-IC|00 B8" "S-DC|00 B9" "C-IC|00 92"
  "F3|00 3D" "M-x|00 2D" "M-BSpace|00 0E" "M-u|00 16" "M-e|00 12"
  "C-f|06" "C-l|0C" "C-c|03" "C-v|16" "M-F8|00 6F" "M-F7|00 6E" "C-g|07"
)

# expect_probe_key SESSION COUNT CODE WHAT: the probe's log line for the key.
expect_probe_key() {
  if wait_for "$1" "$(printf 'LAST %04d = %s' "$2" "$3")" 2; then
    pass
  else
    fail "$4 should give $3, screen shows '$(row_text "$1" 6)'"
  fi
}

test_editor_keys() {
  local term=$1 name=editor-keys-$1 count=0 entry key
  start_probe "$name" 80 25 "$term"
  for entry in "${editor_key_cases[@]}"; do
    key=${entry%%|*}
    tm send-keys -t "$name" "$key"
    count=$((count + 1))
    expect_probe_key "$name" "$count" "${entry#*|}" "$term: key $key"
  done
  tm set-buffer -b "$name" "pasted text"
  tm paste-buffer -p -b "$name" -t "$name"
  count=$((count + 1))
  expect_probe_key "$name" "$count" "00 BA" "$term: a bracketed paste"
  tm send-keys -t "$name" -l $'\e[<0;10;5M'
  count=$((count + 1))
  expect_probe_key "$name" "$count" "00 BB" "$term: a mouse click"
  tm send-keys -t "$name" -l "q"
  count=$((count + 1))
  expect_probe_key "$name" "$count" "71" "$term: the key after the click"
  end_session "$name"
}

test_editor_program() {
  local term=$1 name=editor-program-$1 dir
  dir=$(program_dir "editor-$term")
  write_lines "$dir/EDIT.ASM" "alpha" "beta" "gamma"
  open_editor "$name" "$dir" edit 80 25 "$term"
  send_keys "$name" "S-Down S-Down C-x"
  expect_text "$term: Shift+Down twice and Ctrl+X cut two lines" "$name" 3 1 "$(window_row gamma)"
  check "$term: the cut lines offered to the terminal's clipboard (OSC 52)" \
    grep -qF $'\e]52;c;YWxwaGEKYmV0YQo=\a' "$work/$name.out"
  send_keys "$name" "C-v"
  expect_text "$term: Ctrl+V pastes them back" "$name" 4 1 "$(window_row beta)"
  send_keys "$name" "M-u"
  expect_text "$term: Alt+U undoes the paste" "$name" 3 1 "$(window_row gamma)"
  send_keys "$name" "M-e"
  expect_text "$term: Alt+E redoes it" "$name" 3 1 "$(window_row alpha)"
  send_keys "$name" "C-f lit:gamma Enter"
  expect_text "$term: Ctrl+F finds" "$name" 24 7 " 3:1 ═"
  send_keys "$name" "C-r"
  check "$term: Ctrl+R opens the Replace dialog" wait_for "$name" " Replace "
  send_keys "$name" "Escape"
  check "$term: Esc closes it" wait_gone "$name" " Replace "
  tm set-buffer -b "$name" $'one\ntwo\n'
  tm paste-buffer -p -b "$name" -t "$name"
  expect_text "$term: a bracketed paste goes in as lines" "$name" 6 1 "$(window_row two)"
  expect_text "$term: before the cursor's line" "$name" 7 1 "$(window_row gamma)"
  tm send-keys -t "$name" -l $'\e[<0;4;4M'
  expect_text "$term: a mouse click puts the cursor" "$name" 24 7 " 2:3 ═"
  send_keys "$name" "M-x"
  check "$term: Alt+X asks about the unsaved text" wait_for "$name" "EDIT.ASM has unsaved changes."
  send_keys "$name" "Down Enter"
  check "$term: Discard ends the program" wait_for_exit "$name"
  expect_equal "$term: the file is as it was" "$(printf 'alpha\r\nbeta\r\ngamma\r')" \
    "$(cat "$dir/EDIT.ASM")"
  check "$term: bracketed paste and mouse reports off at exit" \
    grep -qF $'\e[?1006l\e[?1002l\e[?2004l' "$work/$name.out"
  end_session "$name"
}

# A source with two messages, on lines 2 and 4: Alt+F8 and Alt+F7 go from
# one to the other, Ctrl+G to a line by number.
test_editor_follow_messages() {
  local term=$1 name=editor-follow-$1 dir
  dir=$(program_dir "follow-$term")
  write_lines "$dir/FOLLOW.ASM" "nop" "rst 07h" "nop" "rst 07h"
  open_editor "$name" "$dir" follow 80 25 "$term"
  send_keys "$name" "M-c Down Enter"
  check "$term: the compilation has messages" wait_for "$name" "4: Bad rst value."
  send_keys "$name" "M-1 M-F8"
  expect_text "$term: Alt+F8 goes to the first message's line" "$name" 24 7 " 2:1 ═"
  send_keys "$name" "M-F8"
  expect_text "$term: Alt+F8 again to the next one" "$name" 24 7 " 4:1 ═"
  send_keys "$name" "M-F7"
  expect_text "$term: Alt+F7 goes back" "$name" 24 7 " 2:1 ═"
  send_keys "$name" "C-g"
  check "$term: Ctrl+G asks for a line" wait_for "$name" " Go to line "
  send_keys "$name" "lit:3 Enter"
  expect_text "$term: and goes there" "$name" 24 7 " 3:1 ═"
  end_session "$name"
}

# NAME|COMMAND: the key probe's cases and the program's.
editor_probe_cases=(
  "editor-keys-xterm-256color|test_editor_keys xterm-256color"
  "editor-keys-tmux-256color|test_editor_keys tmux-256color"
)
editor_program_cases=(
  "editor-program-xterm-256color|test_editor_program xterm-256color"
  "editor-program-tmux-256color|test_editor_program tmux-256color"
  "editor-follow-xterm-256color|test_editor_follow_messages xterm-256color"
  "editor-follow-tmux-256color|test_editor_follow_messages tmux-256color"
)
