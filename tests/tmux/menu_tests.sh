# Real-terminal tests of the Misc., Colors and Help menus: what only a
# terminal shows (the row switch in a pane of 50 lines or fewer, the colour
# grid with 8 colours, the help viewer of an installed program). Sourced by
# run_tmux_tests.sh after program_tests.sh, whose helpers they use.

misc_items=("Change video mode" "Use Custom Font" "Colored syntax")

# misc_menu SESSION KEYS...: a Misc. item chosen by the keys that move to it.
misc_menu() {
  local name=$1
  shift
  tm send-keys -t "$name" M-m
  wait_for "$name" "Change video mode"
  tm send-keys -t "$name" "$@" Enter
  wait_gone "$name" "Change video mode"
}

# expect_marks DESCRIPTION SESSION FONT-MARK SYNTAX-MARK: the ticks shown.
expect_marks() {
  local description=$1 name=$2
  tm send-keys -t "$name" M-m
  expect_text "$description: custom font item" "$name" 4 8 "│ Use Custom Font $3 │"
  expect_text "$description: syntax item" "$name" 5 8 "│ Colored syntax $4  │"
  tm send-keys -t "$name" Escape
  wait_gone "$name" "Change video mode"
}

test_menus_video_mode() {
  local name=menus-rows dir n
  local -a lines=("  nop ; first")
  for n in $(seq 2 60); do lines+=("; line $n"); done
  dir=$(program_dir rows)
  write_lines "$dir/ROWS.ASM" "${lines[@]}"
  open_editor "$name" "$dir" rows 80 50
  expect_text "25 rows in 80 x 50: status line on row 25" "$name" 25 1 "$key_hints"
  misc_menu "$name"
  expect_text "50 rows: status line on row 50" "$name" 50 1 "$key_hints"
  expect_text "50 rows: bottom border on row 49" "$name" 49 1 "╚═════ 1:1 ════"
  expect_text "50 rows: 46th text row" "$name" 48 1 "$(window_row "${lines[45]}")"
  expect_marks "no switch on" "$name" " " " "
  misc_menu "$name" Down
  misc_menu "$name" Up
  expect_marks "both switches on" "$name" "√" "√"
  misc_menu "$name"
  expect_text "back at 25 rows: status line on row 25" "$name" 25 1 "$key_hints"
  check "back at 25 rows: rows below are blank" eval \
    '[ -z "$(screen_text "$name" | sed -n 26,50p | tr -d " \n")" ]'
  misc_menu "$name"
  exit_torvelix "$name"
  expect_equal "Exit: rows and both switches in bytes 32 to 34" "32 01 01" \
    "$(od -An -j 32 -N 3 -tx1 "$dir/TORVELIX.CFG" | tr -s ' ' | sed 's/^ //' | tr a-f A-F)"
  end_session "$name"

  open_editor "$name" "$dir" rows 80 50
  expect_text "next start: 50 rows" "$name" 50 1 "$key_hints"
  expect_marks "next start" "$name" "√" "√"
  end_session "$name"
}

# 50 rows in a pane of 25 lines: the notice, and Alt+M and Enter go back;
# a pane made taller shows the 50 rows.
test_menus_fifty_rows_in_small_pane() {
  local name=menus-small dir
  dir=$(program_dir small hello.asm)
  open_editor "$name" "$dir" hello 80 25
  misc_menu "$name"
  check "50 rows in 25 lines: the notice" wait_for "$name" "Torvelix needs 80 x 50"
  check "the notice names the way back" wait_for "$name" "Alt+M, Enter: back to 25 rows"
  send_keys "$name" "lit:x Enter M-m Enter"
  check "Alt+M, Enter: 25 rows again" wait_gone "$name" "Torvelix needs"
  expect_text "25 rows: status line" "$name" 25 1 "$key_hints"
  expect_text "the keys typed under the notice did nothing" "$name" 3 1 \
    "$(window_row "$(head -n 1 "$dir/hello.asm" | tr -d '\r')")"
  misc_menu "$name"
  wait_for "$name" "Torvelix needs 80 x 50"
  tm resize-window -t "$name" -x 80 -y 50
  expect_text "resized to 50 lines: status line on row 50" "$name" 50 1 "$key_hints"
  expect_text "resized to 50 lines: menu bar" "$name" 1 1 "$menu_bar"
  end_session "$name"
}

# TERM=screen has 8 colours: the grid's bright foregrounds show bold, and
# the attribute chosen is stored as it is.
test_menus_colour_grid_8_colours() {
  local name=menus-colours8 dir column
  dir=$(program_dir colours8)
  write_lines "$dir/COL.ASM" "zzz"
  write_settings "$dir" 25 1
  open_editor "$name" "$dir" col 80 25 screen
  tm send-keys -t "$name" M-o
  wait_for "$name" "Errors"
  tm send-keys -t "$name" Up Enter
  expect_text "grid: sample" "$name" 14 54 "  Color test  "
  expect_text "grid: marker on light red on red" "$name" 9 53 "############◘###"
  for column in 0 7 8 15; do
    expect_equal "8 colours: foreground $column on blue" \
      "fg=${pc_foreground[column & 7]} bg=44 bold=$((column >> 3)) blink=0" \
      "$(cell_style "$name" 6 $((53 + column)))"
  done
  tm send-keys -t "$name" Right Enter
  wait_gone "$name" "Color test"
  expect_equal "the unknown word in the new colour, bold magenta on red" \
    "fg=35 bg=41 bold=1 blink=0" "$(cell_style "$name" 3 2)"
  exit_torvelix "$name"
  expect_equal "Exit: byte 31 holds light magenta on red" 4D "$(byte_at "$dir/TORVELIX.CFG" 31)"
  end_session "$name"
}

# The program installed under a prefix of its own (bin/ and share/torvelix/)
# and started from a project directory without a help file.
test_menus_help_of_an_installation() {
  local name=menus-help dir prefix=$work/prefix n
  mkdir -p "$prefix/bin" "$prefix/share/torvelix"
  cp "$torvelix" "$prefix/bin/torvelix"
  {
    printf '[topic] "MOV"\r\n'
    for n in $(seq 1 30); do printf 'mov help line %d\r\n' "$n"; done
    printf '[end]\r\n'
  } > "$prefix/share/torvelix/TORVELIX.HLP"
  dir=$(program_dir help)
  write_lines "$dir/H.ASM" "  mov A,B" "  nothere"
  start_session "$name" 80 25 xterm-256color "$dir"
  run_in "$name" "$prefix/bin/torvelix h; echo TORVELIX-EXIT=\$?"
  wait_for "$name" "How much EMS memory would you like" 10
  tm send-keys -t "$name" Home
  wait_for "$name" "128K (   1680 lines)"
  tm send-keys -t "$name" Enter
  wait_for "$name" " 1:1 ═" 10
  send_keys "$name" "Right Right"
  wait_for "$name" " 1:3 ═"
  local before
  before=$(screen_text "$name")
  tm send-keys -t "$name" C-F1
  expect_text "viewer: title" "$name" 2 37 " Help "
  expect_text "viewer: first line of the topic" "$name" 4 1 "║ mov help line 1 "
  send_keys "$name" "Down Down Down"
  expect_text "viewer: three rows down" "$name" 4 1 "║ mov help line 4 "
  tm send-keys -t "$name" Escape
  wait_gone "$name" "mov help line"
  expect_equal "Esc restores the screen" "$before" "$(screen_text "$name")"
  tm send-keys -t "$name" M-F1
  expect_text "Alt+F1: the topic again" "$name" 4 1 "║ mov help line 1 "
  send_keys "$name" "Enter Down C-F1"
  sync_keys "$name"
  expect_text "a word without a topic shows nothing" "$name" 4 1 "$(window_row "  nothere")"
  end_session "$name"
}

# NAME|COMMAND of each case, for run_tmux_tests.sh.
menu_test_cases=(
  "menus-video-mode|test_menus_video_mode"
  "menus-fifty-rows-in-small-pane|test_menus_fifty_rows_in_small_pane"
  "menus-colour-grid-8-colours|test_menus_colour_grid_8_colours"
  "menus-help-of-an-installation|test_menus_help_of_an_installation"
)
