#!/usr/bin/env bash
# Runs every fuzz target of a TORVELIX_FUZZ build: first over its regression
# inputs (each input that ever failed), then from its seed corpus with its
# dictionary, for LIMIT. A failing input is left in the current directory as
# crash-*, leak-* or timeout-*: add it to tests/fuzz/regressions/TARGET/.
#
# LIMIT is either a time, "30s", with a new random seed each run, or a number
# of inputs, "50000", from seed 1: then every run tries the same inputs on the
# same tree, which is what CI wants; the time form looks for new faults.
#
# usage: scripts/fuzz.sh BUILD_DIRECTORY [LIMIT] [EXTRA LIBFUZZER OPTIONS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
limit=${2:-20s}
shift $(($# < 2 ? $# : 2))
case $limit in
  *s) limit_options=(-max_total_time="${limit%s}") ;;
  *) limit_options=(-runs="$limit" -seed=1) ;;
esac
fuzz="$root/tests/fuzz"

# target  dictionary (- for none)  longest input
targets=(
  "line_analyzer_fuzz dialect.dict 78"
  "compile_fuzz dialect.dict 16384"
  "key_decoder_fuzz key_decoder.dict 4096"
  "loader_fuzz source_file.dict 8192"
  "settings_fuzz settings.dict 64"
  "help_topic_fuzz help_file.dict 9000"
  "font_file_fuzz - 9000"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for entry in "${targets[@]}"; do
  read -r target dictionary length <<< "$entry"
  name=${target%_fuzz}
  binary="$build/tests/fuzz/$target"
  # The targets work in a directory of their own: every path is absolute.
  options=(-max_len="$length" -timeout=10 -print_final_stats=1 -artifact_prefix="$PWD/")
  [ "$dictionary" = - ] || options+=(-dict="$fuzz/$dictionary")
  regressions=("$fuzz/regressions/$name"/*)
  if [ -e "${regressions[0]}" ]; then
    echo "== $target: ${#regressions[@]} regression inputs"
    "$binary" "${options[@]}" "${regressions[@]}" > "$work/$name.log" 2>&1 ||
      { cat "$work/$name.log"; status=1; }
  fi
  echo "== $target: $limit"
  mkdir -p "$work/$name"
  if ! "$binary" "${options[@]}" "${limit_options[@]}" "$@" \
    "$work/$name" "$fuzz/corpus/$name" > "$work/$name.log" 2>&1; then
    cat "$work/$name.log"
    status=1
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec):' "$work/$name.log" || true
done
exit $status
