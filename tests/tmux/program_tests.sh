# Whole-program tests: torvelix and torvelix-asm driven through a real
# terminal, each test in a working directory of its own. Sourced by
# run_tmux_tests.sh, whose helpers (start_session, wait_for, check, ...) and
# variables (torvelix, source_dir, work) they use.

torvelix_asm=$(dirname "$torvelix")/torvelix-asm
examples=$source_dir/examples
menu_bar="  File  Misc.  Compile  Colors                            Help"
key_hints="  [F1] Help  [F2] Save  [F3] Open"

# --- Fixtures ----------------------------------------------------------------------

# program_dir NAME [FILE...]: a new working directory holding copies of the
# named example files.
program_dir() {
  local dir=$work/program-$1 file
  shift
  mkdir -p "$dir"
  for file in "$@"; do cp "$examples/$file" "$dir/"; done
  echo "$dir"
}

# write_lines FILE LINE...: a DOS text file, every line ended by CR LF.
write_lines() {
  local file=$1
  shift
  printf '%s\r\n' "$@" > "$file"
}

default_colour_table=(17 07 1D 1D 1D 19 1F 1F 00 7F 7F 00 00 00 00 00 00 00 00 00 00 00 00 00
  00 00 00 00 00 00 1F 4C)

# settings_bytes ROWS FONT SYNTAX: the 35 bytes of TORVELIX.CFG with the
# default colours, as hexadecimal pairs.
settings_bytes() {
  printf '%s' "${default_colour_table[*]}"
  printf ' %02X %02X %02X' "$1" "$2" "$3"
}
write_settings() {
  local byte
  for byte in $(settings_bytes "$2" 0 "$3"); do printf '%b' "\\x$byte"; done > "$1/TORVELIX.CFG"
}
# hex_bytes: the bytes read as upper-case hexadecimal pairs on one line.
hex_bytes() { od -An -v -tx1 | tr -s ' ' '\n' | sed '/^$/d' | tr a-f A-F | paste -sd ' ' -; }
file_hex() { hex_bytes < "$1"; }
file_size() { stat -c %s "$1" 2> /dev/null || echo missing; }
# byte_at FILE OFFSET: one byte of a file as two upper-case hexadecimal digits.
byte_at() { od -An -j "$2" -N 1 -tx1 "$1" | tr -d ' \n' | tr a-f A-F; }

# --- Driving the program ---------------------------------------------------------

# start_torvelix SESSION DIR "ARGUMENTS" [COLUMNS ROWS TERM]: the program
# started from a shell that reports its exit code, everything it sends to
# the terminal kept in $work/SESSION.out; returns once the memory dialog
# shows.
start_torvelix() {
  local name=$1 dir=$2 arguments=$3
  start_session "$name" "${4:-80}" "${5:-25}" "${6:-xterm-256color}" "$dir"
  : > "$work/$name.out"
  tm pipe-pane -t "$name" -O "cat >> '$work/$name.out'"
  run_in "$name" "$torvelix $arguments; echo TORVELIX-EXIT=\$?"
  wait_for "$name" "How much EMS memory would you like" 10
}

# open_editor SESSION DIR NAME [COLUMNS ROWS TERM]: the editor on NAME with
# the smallest store (1680 lines: quick to clear and to shift, also in the
# sanitizer build), once the position indicator shows.
open_editor() {
  start_torvelix "$@"
  tm send-keys -t "$1" Home
  wait_for "$1" "128K (   1680 lines)"
  tm send-keys -t "$1" Enter
  wait_for "$1" " 1:1 ═" 10
}

# send_keys SESSION "KEYS": tmux key names separated by blanks, "lit:" in
# front of typed text.
send_keys() {
  local key
  for key in $2; do
    if [ "${key#lit:}" != "$key" ]; then
      tm send-keys -t "$1" -l "${key#lit:}"
    else
      tm send-keys -t "$1" "$key"
    fi
  done
}

# Every key sent before has been handled once a menu opened after them shows.
sync_keys() {
  tm send-keys -t "$1" M-f
  wait_for "$1" "Exit       (Alt+X)" 10
  tm send-keys -t "$1" Escape
  wait_gone "$1" "Exit       (Alt+X)"
}

# wait_for_exit SESSION: until the shell has reported the exit code (the
# command line, shown as the full screen ends, holds the text too).
wait_for_exit() {
  local tries=500
  while [ "$tries" -gt 0 ]; do
    screen_text "$1" | grep -qE '^TORVELIX-EXIT=[0-9]+$' && return 0
    sleep 0.02
    tries=$((tries - 1))
  done
  return 1
}

# File, Exit (Up from the first item wraps to the last), then the shell's
# report of the exit code.
exit_torvelix() {
  tm send-keys -t "$1" M-f
  wait_for "$1" "Exit       (Alt+X)"
  tm send-keys -t "$1" Up Enter
  check "Exit: the shell reports the exit code" wait_for_exit "$1"
}

# --- Reading the screen ----------------------------------------------------------

# slice SESSION ROW COLUMN LENGTH: characters of one row, blank-padded.
slice() {
  local line
  line=$(row_text "$1" "$2")
  line="$line$(printf '%80s' '')"
  echo "${line:$3-1:$4}"
}

# expect_text DESCRIPTION SESSION ROW COLUMN TEXT: waits for the text at
# that place, then fails with what the place shows.
expect_text() {
  local description=$1 name=$2 row=$3 column=$4 text=$5 tries=250 seen
  while [ "$tries" -gt 0 ]; do
    seen=$(slice "$name" "$row" "$column" "${#text}")
    [ "$seen" = "$text" ] && break
    sleep 0.02
    tries=$((tries - 1))
  done
  expect_equal "$description (row $row, column $column)" "$text" "$seen"
}

# expect_cursor DESCRIPTION SESSION COLUMN ROW: waits for the terminal's
# cursor to show at that place.
expect_cursor() {
  local description=$1 name=$2 expected="$3,$4,1" tries=250 seen x y shown
  while [ "$tries" -gt 0 ]; do
    read -r x y shown <<< \
      "$(tm display-message -p -t "$name" '#{cursor_x} #{cursor_y} #{cursor_flag}')"
    seen="$((x + 1)),$((y + 1)),$shown"
    [ "$seen" = "$expected" ] && break
    sleep 0.02
    tries=$((tries - 1))
  done
  expect_equal "$description: cursor (column,row,shown)" "$expected" "$seen"
}

# The SGR colours a 16-colour terminal shows for a PC attribute byte, bright
# backgrounds on, in the form of cell_style.
pc_foreground=(30 34 32 36 31 35 33 37 90 94 92 96 91 95 93 97)
pc_background=(40 44 42 46 41 45 43 47 100 104 102 106 101 105 103 107)
attribute_style() {
  local value=$((16#$1))
  echo "fg=${pc_foreground[value & 15]} bg=${pc_background[value >> 4]} bold=0 blink=0"
}

# colour_mismatch SESSION ROW "FIRST-LAST:ATTRIBUTE"...: the first cell of
# the column ranges not in the attribute, described; nothing when all are.
# A blank shows no foreground, so only its background counts (the terminal
# keeps none for cells cleared in one go); blanks cleared up to the end of a
# row are not captured at all, so ranges stop at the last character.
colour_mismatch() {
  local name=$1 row=$2 range first last attribute column expected seen
  local -a cells
  shift 2
  mapfile -t cells < <(row_styles "$name" "$row")
  for range in "$@"; do
    first=${range%%[-:]*}
    last=${range%%:*}
    last=${last#*-}
    attribute=${range#*:}
    for ((column = first; column <= last; column++)); do
      expected=$(attribute_style "$attribute")
      seen=${cells[column - 1]:-no cell|}
      if [ "${seen#*|}" = " " ]; then
        expected=${expected#* } expected=${expected%% *}
        seen=${seen#* } seen=${seen%% *}
      else
        seen=${seen%|*}
      fi
      if [ "$seen" != "$expected" ]; then
        echo "row $row column $column should be ${attribute}h ($expected), shows $seen"
        return
      fi
    done
  done
}

# expect_colours DESCRIPTION SESSION ROW "FIRST-LAST:ATTRIBUTE"...: waits
# until every cell of the ranges shows its attribute, else fails at the
# first cell that differs.
expect_colours() {
  local description=$1 tries=100 mismatch
  shift
  while [ "$tries" -gt 0 ]; do
    mismatch=$(colour_mismatch "$@")
    [ -z "$mismatch" ] && break
    sleep 0.02
    tries=$((tries - 1))
  done
  if [ -z "$mismatch" ]; then pass; else fail "$description: $mismatch"; fi
}

# expect_lines DESCRIPTION SESSION LINE...: the lines of the screen from
# the first one that begins with the first LINE, which only has to begin so.
expect_lines() {
  local description=$1 name=$2 first=$3 expected actual
  shift 2
  expected=$(printf '%s\n' "$@")
  actual=$(screen_text "$name" | awk -v first="$first" '
    !on && index($0, first) == 1 { on = 1; print first; next }
    on' | head -n $#)
  expect_equal "$description" "$expected" "$actual"
}

# --- 1. The memory dialog and the usage text -------------------------------------

usage_lines=(
  "Usage:"
  "TorVelix filename"
  ""
  "Where filename is the name of the .ASM file you want to edit."
  "(But without the .ASM extension)"
  "Please note that the file must already exist (Yeah I know it's stupid)."
  ""
  "Why is it so stupid? 'cause I haven't finished my files-menu"
  "routines yet... But I'm working on them! (Should be ready for v0.69ß)"
)

# Keys (as send_keys takes them) and the choice they leave, in sequence.
memory_key_cases=(
  "Home|   128K (   1680 lines)"
  "Down|   128K (   1680 lines)"
  "Up|   144K (   1890 lines)"
  "End|  4096K (  53760 lines)"
  "Up|  4096K (  53760 lines)"
  "Down|  4080K (  53550 lines)"
  "lit:x|  4080K (  53550 lines)"
)

test_program_memory_dialog() {
  local name=program-dialog dir entry key
  dir=$(program_dir dialog)
  start_torvelix "$name" "$dir" ""
  expect_text "dialog: top border and title" "$name" 5 21 \
    "╔════════════ Torvelix ══════════════╗"
  expect_text "dialog: question" "$name" 7 23 "How much EMS memory would you like"
  expect_text "dialog: question, second line" "$name" 8 26 "Torvelix to use?"
  expect_text "dialog: maximum" "$name" 10 23 "Maximum :   4096K (  53760 lines)"
  expect_text "dialog: proposal" "$name" 11 23 "[↑],[↓] :   2448K (  32130 lines)"
  expect_text "dialog: minimum" "$name" 12 23 "Minimum :    128K (   1680 lines)"
  expect_text "dialog: bottom border" "$name" 14 21 "╚════════════════════════════════════╝"
  expect_colours "dialog colours" "$name" 7 21-22:1F 23-56:17 57-58:1F 59-60:08
  expect_equal "dialog: no cursor shown" 0 "$(pane_flag "$name" cursor_flag)"
  for entry in "${memory_key_cases[@]}"; do
    key=${entry%%|*}
    send_keys "$name" "$key"
    expect_text "dialog: $key" "$name" 11 33 "${entry#*|}"
  done
  tm send-keys -t "$name" Enter
  check "usage: the shell reports the exit code" wait_for_exit "$name"
  expect_lines "usage text, exactly" "$name" "${usage_lines[@]}" "TORVELIX-EXIT=0"
  expect_equal "usage: alternate screen left" 0 "$(pane_flag "$name" alternate_on)"
  expect_equal "usage: no settings file written" missing "$(file_size "$dir/TORVELIX.CFG")"
  end_session "$name"
}

# --- 2. The desktop on a file named in another letter case -----------------------

# window_row LINE: a text line as the edit window frames it (padded by
# characters: printf would count bytes).
window_row() { printf '║%s%*s║' "$1" $((78 - ${#1})) ''; }

# expect_window_text DESCRIPTION SESSION FILE: the 21 rows of the edit
# window show the first 21 lines of the file.
expect_window_text() {
  local description=$1 name=$2 file=$3 expected actual
  expected=$(tr -d '\r' < "$file" | head -n 21 |
    while IFS= read -r line; do window_row "$line" && echo; done)
  actual=$(screen_text "$name" | sed -n 3,23p)
  expect_equal "$description" "$expected" "$actual"
}

test_program_desktop() {
  local argument=$1 name=program-desktop dir
  dir=$(program_dir "desktop-$argument" hello.asm)
  start_torvelix "$name" "$dir" "$argument"
  tm send-keys -t "$name" Enter
  expect_text "$argument: menu bar" "$name" 1 1 "$menu_bar"
  expect_colours "$argument: menu bar colours" "$name" 1 1-2:70 3:74 4-8:70 9:74 10-15:70 16:74 \
    17-25:70 26:74 27-58:70 59:74 60-62:70
  expect_text "$argument: frame title" "$name" 2 35 " HELLO.ASM "
  expect_text "$argument: frame corners" "$name" 2 1 "╔══"
  expect_window_text "$argument: the file's first lines" "$name" "$dir/hello.asm"
  expect_colours "$argument: frame, text and interior" "$name" 3 1:1F 2-79:17 80:1F
  expect_text "$argument: position indicator" "$name" 24 1 "╚═════ 1:1 ════"
  expect_colours "$argument: position indicator colours" "$name" 24 1-80:1F
  expect_text "$argument: key hints" "$name" 25 1 "$(printf '%-80s' "$key_hints")"
  expect_colours "$argument: key hint colours" "$name" 25 1-2:70 3-6:74 7:70 8-11:70 12-13:70 \
    14-17:74 18:70 19-22:70 23-24:70 25-28:73 29:70 30-33:73
  end_session "$name"
}

# A name with a directory: the file is found in it whatever the letter case
# of its name, and saved back into it.
test_program_file_in_directory() {
  local name=program-directory dir
  dir=$(program_dir directory)
  mkdir "$dir/Examples"
  cp "$examples/hello.asm" "$dir/Examples/"
  start_torvelix "$name" "$dir" Examples/HeLLo
  tm send-keys -t "$name" Enter
  check "directory: the title names the file" wait_for "$name" "HELLO.ASM ═"
  expect_window_text "directory: the file's first lines" "$name" "$examples/hello.asm"
  tm send-keys -t "$name" F2
  sync_keys "$name"
  expect_equal "directory: F2 saves into the file found" hello.asm "$(ls "$dir/Examples")"
  expect_equal "directory: the text saved, with CR LF line ends" "$(cat "$examples/hello.asm")" \
    "$(tr -d '\r' < "$dir/Examples/hello.asm")"
  check "directory: CR LF line ends" grep -q $'\r$' "$dir/Examples/hello.asm"
  end_session "$name"
}

# --- 3. Editing keys ---------------------------------------------------------------

# count_sent SESSION BYTES: how often the program sent the bytes.
count_sent() { grep -aoF -- "$2" "$work/$1.out" | wc -l; }
# wait_sent SESSION BYTES COUNT: until the program has sent them COUNT times.
wait_sent() {
  local tries=250
  while [ "$tries" -gt 0 ]; do
    [ "$(count_sent "$1" "$2")" -ge "$3" ] && return 0
    sleep 0.02
    tries=$((tries - 1))
  done
  return 1
}

# Keys (as send_keys takes them), then the position indicator and the text
# of one window row after them, in sequence from line 1 of the fixture below
# with 1680 lines in the store.
edit_key_cases=(
  "Down|2:1|4|        ld A,B"
  "End|2:15|4|        ld A,B"
  "Left|2:14|4|        ld A,B"
  "Home|2:1|4|        ld A,B"
  "Right Right Right|2:4|4|        ld A,B"
  "NPage|22:4|3|; line 21"
  "PPage|1:4|3|start:"
  "C-NPage|1680:4|3|"
  "C-PPage|1:4|3|start:"
  "Down Home lit:xy|2:3|4|xy        ld A,B"
  "BSpace|2:2|4|x        ld A,B"
  "Home DC|2:1|4|        ld A,B"
  "IC lit:Z|2:2|4|Z       ld A,B"
  "IC lit:Q|2:3|4|ZQ       ld A,B"
  "Tab|2:7|4|ZQ           ld A,B"
  "Enter|3:1|5|       ld A,B"
  "Enter|4:1|5|"
  "C-y|4:1|6|        .dt \"abc\""
  "Up C-y|3:1|5|        .dt \"abc\""
  "Down|4:1|6|; line 4"
)

test_program_edit_keys() {
  local name=program-keys dir entry keys position row text n
  local -a lines=("start:" "        ld A,B" '        .dt "abc"')
  for n in $(seq 4 40); do lines+=("; line $n"); done
  dir=$(program_dir keys)
  write_settings "$dir" 25 1
  write_lines "$dir/KEYS.ASM" "${lines[@]}"
  open_editor "$name" "$dir" keys
  expect_equal "underline cursor at start (DECSCUSR 3)" 1 "$(count_sent "$name" $'\e[3 q')"
  for entry in "${edit_key_cases[@]}"; do
    IFS='|' read -r keys position row text <<< "$entry"
    send_keys "$name" "$keys"
    expect_text "keys $keys: position" "$name" 24 7 " $position ════"
    expect_text "keys $keys: text" "$name" "$row" 1 "$(window_row "$text")"
    case $keys in
      "Right Right Right") expect_cursor "cursor in text column 4 of window row 2" "$name" 5 4 ;;
      NPage) expect_cursor "PgDn keeps the cursor row" "$name" 5 4 ;;
      "IC lit:Z") check "Insert: block cursor (DECSCUSR 1)" wait_sent "$name" $'\e[1 q' 1 ;;
      "IC lit:Q") check "Insert again: underline cursor" wait_sent "$name" $'\e[3 q' 2 ;;
    esac
  done
  expect_text "no string: the border" "$name" 24 20 "$(printf '═%.0s' $(seq 14))"
  send_keys "$name" Up
  expect_text "string indicator on a .dt line" "$name" 24 20 " String = 3 ═"
  expect_colours "string indicator colours" "$name" 24 20-33:1F
  end_session "$name"
}

# --- 4. Saving, the File menu and the way out -------------------------------------

file_menu_rows=(
  "┌────────────────────┐"
  "│ New                │"
  "│ Open          (F3) │"
  "│ Save            F2 │"
  "│ (Save as...)       │"
  "├────────────────────┤"
  "│ (Change dir...)    │"
  "│ (Print)            │"
  "│ Exit       (Alt+X) │"
  "└────────────────────┘"
)

expect_file_menu() {
  local name=$1 row
  tm send-keys -t "$name" M-f
  for row in "${!file_menu_rows[@]}"; do
    expect_text "File menu: row $((row + 2))" "$name" $((row + 2)) 2 "${file_menu_rows[row]}"
  done
  expect_colours "File menu: title and hot letter" "$name" 1 1:70 2:20 3:24 4-7:20 8:70
  expect_colours "File menu: first item highlighted" "$name" 3 2:70 3-22:20 23:70
  expect_colours "File menu: other items" "$name" 4 2-23:70 24-25:08
  expect_text "File menu: key hints removed" "$name" 25 1 "$(printf '%80s' '')"
  tm send-keys -t "$name" Escape
  expect_text "File menu: Esc restores the screen" "$name" 25 1 "$key_hints"
}

# file_menu SESSION KEYS...: an item chosen by the keys that move to it.
file_menu() {
  local name=$1
  shift
  tm send-keys -t "$name" M-f
  wait_for "$name" "Exit       (Alt+X)"
  tm send-keys -t "$name" "$@" Enter
}

new_confirmation_rows=(
  "┌──────────────────────────────────────────┐"
  "│ Warning: Current content of edit window  │"
  "│          will be lost if you don't save! │"
  "│ Do you want to open a new window anyway? │"
  "└──────────────────────────────────────────┘"
)

expect_new_confirmation() {
  local name=$1 row
  file_menu "$name"
  for row in "${!new_confirmation_rows[@]}"; do
    expect_text "New: confirmation row $((row + 8))" "$name" $((row + 8)) 19 \
      "${new_confirmation_rows[row]}"
  done
  expect_text "New: Yes" "$name" 15 37 "│ Yes │"
  expect_text "New: No" "$name" 16 37 "│ No  │"
  expect_colours "New: Yes highlighted, No not" "$name" 15 38-42:20
  expect_colours "New: No not highlighted" "$name" 16 38-42:70
}

test_program_file_menu() {
  local name=program-file dir
  local -a text=("; saved as it was" "" "        nop" '        .dt "x"' "end:")
  dir=$(program_dir file)
  write_lines "$dir/SAVE.ASM" "${text[@]}"
  cp "$dir/SAVE.ASM" "$dir/original"
  open_editor "$name" "$dir" save
  echo "overwritten" > "$dir/SAVE.ASM"
  tm send-keys -t "$name" F2
  sync_keys "$name"
  check "F2 writes the CR LF file back byte for byte" cmp -s "$dir/original" "$dir/SAVE.ASM"

  expect_file_menu "$name"

  write_lines "$dir/SAVE.ASM" "reloaded"
  file_menu "$name" Down
  expect_text "Open: the file's new first line" "$name" 3 1 "$(window_row reloaded)"
  expect_text "Open: the lines after the file are emptied" "$name" 5 1 "$(window_row "")"
  expect_text "Open: cursor on line 1" "$name" 24 7 " 1:1 ═"

  tm send-keys -t "$name" -l "x"
  file_menu "$name" Down Down
  sync_keys "$name"
  expect_equal "File Save: the edited text" "$(printf 'xreloaded\r')" "$(cat "$dir/SAVE.ASM")"

  expect_new_confirmation "$name"
  tm send-keys -t "$name" Down Enter
  check "New, No: the box closes" wait_gone "$name" "Do you want to open a new window anyway?"
  expect_text "New, No: the text stays" "$name" 3 1 "$(window_row xreloaded)"
  expect_text "New, No: the cursor stays" "$name" 24 7 " 1:2 ═"
  expect_new_confirmation "$name"
  tm send-keys -t "$name" Enter
  expect_text "New, Yes: the window is empty" "$name" 5 1 "$(window_row "")"
  expect_equal "New, Yes: all rows empty" "$(for n in $(seq 21); do window_row ""; echo; done)" \
    "$(screen_text "$name" | sed -n 3,23p)"
  expect_text "New, Yes: cursor on line 1" "$name" 24 7 " 1:1 ═"
  tm send-keys -t "$name" -l "né"
  expect_text "typed é shows as é" "$name" 3 1 "$(window_row "né")"
  tm send-keys -t "$name" F2
  sync_keys "$name"
  expect_equal "after New, F2 writes NONAME00.ASM, é as code page 437 82h" "6E 82 0D 0A" \
    "$(file_hex "$dir/NONAME00.ASM")"
  check "after New, the named file is untouched" grep -q xreloaded "$dir/SAVE.ASM"

  exit_torvelix "$name"
  expect_lines "Exit: banner and settings notice" "$name" "Torvelix v0.70ß," \
    "$(printf '~%.0s' $(seq 62))" "" "All settings have been saved." "TORVELIX-EXIT=0"
  expect_equal "Exit: alternate screen left" 0 "$(pane_flag "$name" alternate_on)"
  expect_equal "Exit: default settings written" "$(settings_bytes 25 0 0)" \
    "$(file_hex "$dir/TORVELIX.CFG")"
  end_session "$name"
}

# --- 5. Fifty rows and syntax colours ---------------------------------------------

test_program_fifty_rows() {
  local name=program-fifty dir n
  local -a lines=("loop:  mov A,[FF44h] ; wait")
  for n in $(seq 2 60); do lines+=("; line $n"); done
  dir=$(program_dir fifty)
  write_settings "$dir" 50 1
  write_lines "$dir/ROWS.ASM" "${lines[@]}"
  open_editor "$name" "$dir" rows 80 50
  expect_text "50 rows: menu bar" "$name" 1 1 "$menu_bar"
  expect_text "50 rows: first text row" "$name" 3 1 "$(window_row "${lines[0]}")"
  expect_text "50 rows: 46th text row" "$name" 48 1 "$(window_row "${lines[45]}")"
  expect_text "50 rows: bottom border on row 49" "$name" 49 1 "╚═════ 1:1 ════"
  expect_text "50 rows: status line on row 50" "$name" 50 1 "$key_hints"
  # label, blanks, opcode, blank, register, comma, address, blank, comment
  # with the blank after it, the blank rest: the frame in columns 1 and 80.
  expect_colours "syntax colours of a line" "$name" 3 1:1F 2-6:19 7-8:1F 9-11:1F 12:1F 13:1D \
    14:1F 15-21:1D 22:1F 23-29:17 30-80:1F
  tm send-keys -t "$name" NPage
  expect_text "50 rows: PgDn moves 45 lines" "$name" 49 7 " 46:1 ═"
  expect_text "50 rows: PgDn shows line 46 on top" "$name" 3 1 "$(window_row "${lines[45]}")"
  exit_torvelix "$name"
  expect_equal "50 rows: settings kept" "$(settings_bytes 50 0 1)" "$(file_hex "$dir/TORVELIX.CFG")"
  end_session "$name"
}

# --- 6. Control bytes in the source ------------------------------------------------

# Raw, these bytes would ring the bell, clear the screen, retitle the window
# and erase a character; as glyphs they only show.
test_program_control_bytes() {
  local name=program-controls dir title
  dir=$(program_dir controls)
  printf 'a\001b\007c\033[2Jd\033]0;title\007e\177f\r\nafter\r\n' > "$dir/CONTROLS.ASM"
  cp "$dir/CONTROLS.ASM" "$dir/original"
  open_editor "$name" "$dir" controls
  echo "overwritten" > "$dir/CONTROLS.ASM"
  title=$(pane_flag "$name" pane_title)
  expect_text "control bytes as glyphs" "$name" 3 1 "$(window_row "a☺b•c←[2Jd←]0;title•e⌂f")"
  expect_text "the next line intact" "$name" 4 1 "$(window_row after)"
  expect_text "the menu bar still there" "$name" 1 1 "$menu_bar"
  expect_text "the bottom border still there" "$name" 24 1 "╚═════ 1:1 ════"
  expect_text "the key hints still there" "$name" 25 1 "$key_hints"
  tm send-keys -t "$name" End
  expect_text "the line is 23 characters long" "$name" 24 7 " 1:24 ═"
  expect_equal "the window title unchanged" "$title" "$(pane_flag "$name" pane_title)"
  expect_equal "no bell" 0 "$(pane_flag "$name" window_bell_flag)"
  expect_equal "still in the full screen" 1 "$(pane_flag "$name" alternate_on)"
  tm send-keys -t "$name" F2
  sync_keys "$name"
  check "F2 keeps the control bytes" cmp -s "$dir/original" "$dir/CONTROLS.ASM"
  end_session "$name"
}

# --- 7. Compiling in the editor, 8. the same with torvelix-asm -------------------

compile_menu_rows=(
  "┌───────────────────────┐"
  "│ Compile as GamePak    │"
  "│ Compile as subroutine │"
  "├───────────────────────┤"
  "│ Information...        │"
  "└───────────────────────┘"
)

# The status texts of a successful compilation of T lines writing FILE:
# row, column 3, text.
successful_status() {
  local total
  total=$(printf '%4d' "$1")
  printf '%s\n' "4|Cleaning ROM..." "6|Compiling..." "7|Line : $total of $total" \
    "9|Compiling labels,jumps and calls..." "10|Line : $total of $total" \
    "12|Optimizing for short jumps..." "13|Line : $total of $total" "15|Compile successful." \
    "17|Writing $2" "19|Done."
}

# expect_status SESSION < ROWS: the status pane shows the rows read.
expect_status() {
  local name=$1 row text
  while IFS='|' read -r row text; do
    expect_text "status pane: $text" "$name" "$row" 3 "$text"
  done
}

expect_assembler_frames() {
  expect_text "assembler screen: status title" "$1" 2 1 "╔════════ Compilation status ══════════╗"
  expect_text "assembler screen: errors title" "$1" 2 41 "╔════════ Compilation errors ══════════╗"
}

# compile SESSION KEYS...: the Compile menu item the keys move to.
compile() {
  local name=$1
  shift
  tm send-keys -t "$name" M-c
  wait_for "$name" "Compile as subroutine"
  tm send-keys -t "$name" "$@" Enter
}

# The header checksum over 0134h-014Ch, the global checksum over the whole
# image without 014Eh-014Fh, as the bytes 014Dh-014Fh should hold them.
expected_checksums() {
  od -An -v -tu1 "$1" | awk '
    { for (i = 1; i <= NF; i++) { b[n++] = $i } }
    END {
      for (a = 308; a <= 332; a++) h = (h + b[a]) % 256
      b[333] = (512 - h - 25) % 256
      for (a = 0; a < n; a++) if (a != 334 && a != 335) g = (g + b[a]) % 65536
      printf "%02X %02X %02X\n", b[333], int(g / 256), g % 256
    }'
}

# What the Information dialog shows after compiling SOURCE of T lines into
# IMAGE with 1680 lines in the store: row, column, text. The example defines
# each label alone on its line and each constant with .equ.
information_rows() {
  local source=$1 total=$2 image=$3 labels constants
  labels=$(grep -cE '^[[:space:]]*[A-Za-z_][A-Za-z0-9_]*:[[:space:]]*(;.*)?$' "$source")
  constants=$(grep -cE '^[[:space:]]*\.equ ' "$source")
  printf '%s\n' "6|11|╔══════════════════════ Information ══════════════════════╗" \
    "8|14|─────────── Program ───────────   ─────── EMS ──────" \
    "9|14|Source compiled : $(printf '%6d' "$total") lines" \
    "10|14|Code size       :    179 bytes" \
    "11|14|Labels          :  $(printf '%5d' "$labels")" \
    "12|14|Constants       :  $(printf '%5d' "$constants")" \
    "13|14|Variables       :      0" \
    "14|14|CheckSum        :   $(byte_at "$image" 334)$(byte_at "$image" 335)h" \
    "15|14|Complement      :     $(byte_at "$image" 333)h" \
    "12|48|TorVelix  :   128K"
}

test_program_compile() {
  local name=program-compile dir total row column text size
  dir=$(program_dir compile hello.asm TILES.BIN)
  total=$(awk 'NF { last = NR } END { print last }' "$dir/hello.asm")
  open_editor "$name" "$dir" hello
  tm send-keys -t "$name" M-c
  for row in "${!compile_menu_rows[@]}"; do
    expect_text "Compile menu: row $((row + 2))" "$name" $((row + 2)) 15 "${compile_menu_rows[row]}"
  done
  expect_colours "Compile menu: highlighted title" "$name" 1 14:70 15:20 16:24 17-23:20 24:70
  tm send-keys -t "$name" Enter
  check "GamePak: compilation done" wait_for "$name" "Done." 20
  expect_assembler_frames "$name"
  expect_status "$name" < <(successful_status "$total" HELLO.GB)
  expect_colours "status texts in 1Fh" "$name" 4 3-17:1F
  expect_colours "short-jump step in 13h" "$name" 12 3-31:13
  expect_colours "short-jump count in 13h" "$name" 13 3-21:13
  expect_equal "GamePak: no messages" "" "$(for row in $(seq 3 23); do slice "$name" "$row" 42 38; done |
    tr -d ' \n')"
  expect_equal "GamePak: HELLO.GB of 32768 bytes" 32768 "$(file_size "$dir/HELLO.GB")"
  expect_equal "GamePak: checksums" "$(expected_checksums "$dir/HELLO.GB")" \
    "$(byte_at "$dir/HELLO.GB" 333) $(byte_at "$dir/HELLO.GB" 334) $(byte_at "$dir/HELLO.GB" 335)"

  tm send-keys -t "$name" M-1
  expect_text "Alt+1: the edit screen again" "$name" 2 35 " HELLO.ASM "
  expect_text "Alt+1: the text again" "$name" 3 1 "$(window_row "$(head -n 1 "$dir/hello.asm")")"
  compile "$name" Down Down
  while IFS='|' read -r row column text; do
    expect_text "Information: $text" "$name" "$row" "$column" "$text"
  done < <(information_rows "$dir/hello.asm" "$total" "$dir/HELLO.GB")
  tm send-keys -t "$name" Escape
  check "Information: Esc closes it" wait_gone "$name" "Information"

  compile "$name" Down
  check "subroutine: compilation done" wait_for "$name" "Writing HELLO.BIN" 20
  expect_text "subroutine: done" "$name" 19 3 "Done."
  # The code and data bytes of the cartridge image, without the three
  # checksum bytes only the GamePak mode fills in.
  size=$(file_size "$dir/HELLO.BIN")
  check "subroutine: HELLO.BIN holds the header and the code ($size bytes)" \
    test "${size/missing/0}" -gt 336
  expect_equal "subroutine: HELLO.BIN is the image's code" \
    "$(head -c "$size" "$dir/HELLO.GB" | hex_bytes | cut -d ' ' -f 1-333,337-)" \
    "$(hex_bytes < "$dir/HELLO.BIN" | cut -d ' ' -f 1-333,337-)"
  expect_equal "subroutine: no checksums" "00 00 00" \
    "$(byte_at "$dir/HELLO.BIN" 333) $(byte_at "$dir/HELLO.BIN" 334) $(byte_at "$dir/HELLO.BIN" 335)"

  mkdir "$dir/batch"
  cp "$dir/hello.asm" "$dir/TILES.BIN" "$dir/batch/"
  check "torvelix-asm exits with 0" sh -c "cd '$dir/batch' && '$torvelix_asm' hello > /dev/null"
  check "torvelix-asm writes the editor's HELLO.GB" cmp "$dir/HELLO.GB" "$dir/batch/HELLO.GB"
  check "torvelix-asm --bin writes the editor's HELLO.BIN" \
    sh -c "cd '$dir/batch' && '$torvelix_asm' --bin hello > /dev/null && cmp ../HELLO.BIN HELLO.BIN"
  end_session "$name"
}

test_program_compile_errors() {
  local name=program-errors dir n
  local -a lines
  for n in $(seq 25); do lines+=(bad); done
  dir=$(program_dir errors)
  write_lines "$dir/BAD.ASM" "${lines[@]}"
  open_editor "$name" "$dir" bad
  compile "$name"
  expect_assembler_frames "$name"
  for n in $(seq 19); do
    expect_text "errors: message $n" "$name" $((n + 3)) 43 \
      "$(printf '%-37s' "$n: No code found/error.")"
  done
  expect_colours "errors: messages in 1Ch" "$name" 4 43-65:1C
  expect_text "errors: row 23 stays blank" "$name" 23 42 "$(printf '%38s' '')"
  expect_text "errors: the last line read" "$name" 7 3 "Line :   25 of   25"
  expect_text "errors: no second pass" "$name" 9 2 "$(printf '%38s' '')"
  expect_text "errors: no success" "$name" 15 2 "$(printf '%38s' '')"
  expect_equal "errors: no file written" "missing missing" \
    "$(file_size "$dir/BAD.GB") $(file_size "$dir/bad.GB")"

  tm send-keys -t "$name" M-1
  expect_text "Alt+1: the edit screen" "$name" 3 1 "$(window_row bad)"
  tm send-keys -t "$name" M-2
  expect_text "Alt+2: the messages again" "$name" 4 43 "1: No code found/error."
  expect_text "Alt+2: an empty status pane" "$name" 4 2 "$(printf '%38s' '')"
  cp "$dir/BAD.ASM" "$dir/original"
  echo "overwritten" > "$dir/BAD.ASM"
  tm send-keys -t "$name" F2
  sync_keys "$name"
  check "F2 saves on the assembler screen too" cmp -s "$dir/original" "$dir/BAD.ASM"
  send_keys "$name" "lit:zz Down"
  tm send-keys -t "$name" M-1
  expect_text "the assembler screen ignored the typing" "$name" 3 1 "$(window_row bad)"
  expect_text "the assembler screen ignored Down" "$name" 24 7 " 1:1 ════"
  end_session "$name"
}

# --- 9. Ended from outside, suspended, too small, Alt keys ------------------------

# program_pid SESSION: the program, the only child of the pane's shell.
program_pid() { ps -o pid= --ppid "$(pane_flag "$1" pane_pid)" | tr -d ' '; }

# screen_look SESSION: every cell's character and colours, one line per
# cell, a blank by its background alone: a terminal keeps no foreground for
# the blanks it clears in one go, which a full redraw does.
screen_look() {
  local row rows
  rows=$(pane_flag "$1" pane_height)
  for ((row = 1; row <= rows; row++)); do
    row_styles "$1" "$row" | sed -E 's/^fg=[^ ]* (bg=[^ ]*) bold=. blink=.\| $/\1| /'
    echo "end of row $row"
  done
}

# expect_look DESCRIPTION SESSION BEFORE: waits until the screen looks as it
# did when BEFORE was taken, else fails with the first cells that differ.
expect_look() {
  local now deadline=$((SECONDS + 5))
  now=$(screen_look "$2")
  while [ "$3" != "$now" ] && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.05
    now=$(screen_look "$2")
  done
  if [ "$3" = "$now" ]; then
    pass
  else
    fail "$1: $(diff <(echo "$3") <(echo "$now") | head -8 | tr '\n' ' ')"
  fi
}

# expect_sane_terminal SESSION: canonical mode and echo back, the normal
# screen, a shell that answers.
expect_sane_terminal() {
  local name=$1
  expect_equal "$name: alternate screen left" 0 "$(pane_flag "$name" alternate_on)"
  run_in "$name" "stty -a | tr ' ;' '\n\n' | grep -xE -- '-?(icanon|echo)' | tr '\n' ' '; echo MODES-END"
  check "$name: canonical mode and echo back" wait_for "$name" "icanon echo MODES-END"
}

# A hang-up or termination after an edit keeps the text beside the source;
# the other ending signals leave a sane terminal and keep nothing.
test_program_ended_from_outside() {
  local signal=$1 status=$2 name=program-kill-$1 dir pid
  dir=$(program_dir "kill-$1")
  write_lines "$dir/KEPT.ASM" "first   " "" "last"
  cp "$dir/KEPT.ASM" "$dir/original"
  open_editor "$name" "$dir" kept
  send_keys "$name" "lit:new Down Down Home lit:x"
  sync_keys "$name"
  pid=$(program_pid "$name")
  kill -s "$signal" "$pid"
  check "$signal: the shell reports the exit code" wait_for_exit "$name"
  check "$signal: exit status $status" wait_for "$name" "TORVELIX-EXIT=$status"
  check "$signal: the source is untouched" cmp -s "$dir/original" "$dir/KEPT.ASM"
  if [ "$status" = 1 ]; then
    expect_equal "$signal: the edited text, as a save writes it" \
      "$(printf 'newfirst\r\n\r\nxlast\r\n' | hex_bytes)" "$(file_hex "$dir/KEPT.ASM.save")"
    check "$signal: standard error names the copy" wait_for "$name" "the text is in KEPT.ASM.save"
  else
    expect_equal "$signal: nothing kept" missing "$(file_size "$dir/KEPT.ASM.save")"
  fi
  expect_sane_terminal "$name"
  end_session "$name"
}

# Started with hang-ups ignored, as nohup starts it: a hang-up changes
# nothing, a termination still keeps the text.
test_program_hangup_ignored() {
  local name=program-nohup dir pid
  dir=$(program_dir nohup)
  write_lines "$dir/KEPT.ASM" "first"
  start_session "$name" 80 25 xterm-256color "$dir"
  run_in "$name" "trap '' HUP; $torvelix kept; echo TORVELIX-EXIT=\$?"
  wait_for "$name" "How much EMS memory would you like" 10
  send_keys "$name" "Home Enter"
  wait_for "$name" " 1:1 ═" 10
  send_keys "$name" "lit:y"
  sync_keys "$name"
  pid=$(program_pid "$name")
  kill -s HUP "$pid"
  send_keys "$name" "lit:z"
  expect_text "ignored hang-up: the program goes on" "$name" 3 1 "$(window_row yzfirst)"
  # A hang-up the program had taken would end it at its next key wait: the
  # menu opened and closed after it waits for keys twice.
  sync_keys "$name"
  check "ignored hang-up: the program still runs" kill -0 "$pid"
  expect_equal "ignored hang-up: nothing kept" missing "$(file_size "$dir/KEPT.ASM.save")"
  kill -s TERM "$pid"
  check "then SIGTERM: exit status 1" wait_for "$name" "TORVELIX-EXIT=1"
  expect_equal "then SIGTERM: the text kept" "$(printf 'yzfirst\r\n' | hex_bytes)" \
    "$(file_hex "$dir/KEPT.ASM.save")"
  end_session "$name"
}

# Ctrl+Z stops the program and gives the shell back; fg shows the very
# same screen, colours included.
test_program_suspend() {
  local name=program-suspend dir before
  dir=$(program_dir suspend hello.asm)
  open_editor "$name" "$dir" hello
  send_keys "$name" "Down lit:abc"
  sync_keys "$name"
  before=$(screen_look "$name")
  tm send-keys -t "$name" C-z
  check "Ctrl+Z: the job is stopped" wait_for "$name" "Stopped"
  expect_sane_terminal "$name"
  run_in "$name" "fg"
  check "fg: the edit screen is back" wait_for "$name" " 2:4 ═"
  expect_look "fg: the screen drawn again exactly" "$name" "$before"
  expect_cursor "fg: the cursor where it was" "$name" 5 4
  send_keys "$name" "lit:d"
  expect_text "fg: keys act again" "$name" 4 1 "$(window_row "abcd$(sed -n 2p "$examples/hello.asm" | tr -d '\r')")"
  sync_keys "$name"
  # A stop the program cannot catch: the shell takes the terminal back all
  # the same, and fg must find the program as Ctrl+Z leaves it.
  before=$(screen_look "$name")
  kill -s STOP "$(program_pid "$name")"
  check "SIGSTOP: the job is stopped" wait_for "$name" "Stopped"
  run_in "$name" "fg"
  check "fg after SIGSTOP: the edit screen is back" wait_gone "$name" "Stopped"
  expect_look "fg after SIGSTOP: the screen drawn again exactly" "$name" "$before"
  send_keys "$name" "lit:e"
  expect_text "fg after SIGSTOP: keys act, in raw mode" "$name" 4 1 \
    "$(window_row "abcde$(sed -n 2p "$examples/hello.asm" | tr -d '\r')")"
  end_session "$name"
}

# Keys typed while the size notice shows change nothing: not in the memory
# dialog, not in the editor.
test_program_too_small() {
  local name=program-small dir before pid
  dir=$(program_dir small hello.asm)
  cp "$dir/hello.asm" "$dir/original"
  start_session "$name" 80 24 xterm-256color "$dir"
  run_in "$name" "$torvelix hello; echo TORVELIX-EXIT=\$?"
  check "80 x 24: the notice" wait_for "$name" "Torvelix needs 80 x 25"
  pid=$(program_pid "$name")
  send_keys_unseen "$name" "$pid" "End Enter"
  tm resize-window -t "$name" -x 80 -y 25
  expect_text "80 x 25: the memory dialog as it was" "$name" 11 23 "[↑],[↓] :   2448K (  32130 lines)"
  send_keys "$name" "Home Enter"
  wait_for "$name" " 1:1 ═" 10
  sync_keys "$name"
  before=$(screen_look "$name")
  tm resize-window -t "$name" -x 80 -y 24
  check "80 x 24 in the editor: the notice" wait_for "$name" "Torvelix needs 80 x 25"
  send_keys_unseen "$name" "$pid" "lit:typed Enter F2 M-f"
  tm resize-window -t "$name" -x 80 -y 25
  check "80 x 25: the editor back" wait_for "$name" " 1:1 ═"
  expect_look "80 x 25: the screen as it was" "$name" "$before"
  check "nothing saved meanwhile" cmp -s "$dir/original" "$dir/hello.asm"
  end_session "$name"
}

# Alt+Enter arrives as Esc and Enter: neither closes a pull-down nor splits
# a line.
test_program_alt_enter() {
  local name=program-alt dir before
  dir=$(program_dir alt hello.asm)
  open_editor "$name" "$dir" hello
  send_keys "$name" "Right"
  sync_keys "$name"
  before=$(screen_look "$name")
  tm send-keys -t "$name" M-Enter
  sync_keys "$name"
  expect_look "Alt+Enter in the edit window changes nothing" "$name" "$before"
  tm send-keys -t "$name" M-f
  wait_for "$name" "Exit       (Alt+X)"
  before=$(screen_look "$name")
  tm send-keys -t "$name" M-Enter Down
  expect_text "Alt+Enter in the pull-down: it stays open, Down moves on" "$name" 4 3 " Open"
  expect_colours "the second item highlighted" "$name" 4 3-22:20
  tm send-keys -t "$name" Up
  expect_look "Alt+Enter in the pull-down changes nothing" "$name" "$before"
  end_session "$name"
}

# NAME|COMMAND of each case, for run_tmux_tests.sh.
program_test_cases=(
  "program-memory-dialog|test_program_memory_dialog"
  "program-desktop|for argument in hello HELLO HeLLo; do test_program_desktop \$argument; done"
  "program-file-in-directory|test_program_file_in_directory"
  "program-edit-keys|test_program_edit_keys"
  "program-file-menu|test_program_file_menu"
  "program-fifty-rows|test_program_fifty_rows"
  "program-control-bytes|test_program_control_bytes"
  "program-compile|test_program_compile"
  "program-compile-errors|test_program_compile_errors"
  "program-ended-by-HUP|test_program_ended_from_outside HUP 1"
  "program-ended-by-TERM|test_program_ended_from_outside TERM 1"
  "program-ended-by-QUIT|test_program_ended_from_outside QUIT 131"
  "program-ended-by-USR1|test_program_ended_from_outside USR1 138"
  "program-hangup-ignored|test_program_hangup_ignored"
  "program-suspend|test_program_suspend"
  "program-too-small|test_program_too_small"
  "program-alt-enter|test_program_alt_enter"
)
