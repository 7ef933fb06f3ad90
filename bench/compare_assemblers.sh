#!/usr/bin/env bash
# Times torvelix-asm against sdasgb (Debian's sdcc package), cat reading the
# source to /dev/null and, where it is installed, rgbasm, on one program of
# 100, 5,000 and 53,760 lines (bench/generate_source.py writes it in the
# dialect and line for line in the other two syntaxes). Every size runs once
# with transparent huge pages available and once with them turned off for
# the process. torvelix-measure runs each command and takes its wall time and
# its peak resident memory.
#
# Goals: 53,760 lines at least 11 times faster than sdasgb; 5,000 lines at
# least 4 times; 100 lines no slower than cat, in less than 2 MiB; the
# listing (-l) adds at most half to the time of 53,760 lines.
#
# The commands run in turn, round after round, and each one's median counts:
# on a shared machine the load drifts, and taking turns makes the drift fall
# on all of them alike.
#
# usage: bench/compare_assemblers.sh [BUILD_DIRECTORY] [ROUNDS]   (default: build, 30)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-30}
asm="$build/torvelix-asm"
measure="$build/bench/torvelix-measure"
[ -x "$asm" ] || { echo "no $asm: build the torvelix-asm target first" >&2; exit 2; }
[ -x "$measure" ] || { echo "no $measure: build with -DTORVELIX_BENCH=ON first" >&2; exit 2; }
command -v sdasgb > /dev/null || { echo "sdasgb not found (Debian package sdcc)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "transparent huge pages: $(cat /sys/kernel/mm/transparent_hugepage/enabled 2> /dev/null || echo unknown)"
sizes=(100 5000 53760)
for lines in "${sizes[@]}"; do
  python3 "$root/bench/generate_source.py" "$work" "S$lines" "$lines" > /dev/null
  "$asm" "S$lines" || { echo "torvelix-asm reported messages on S$lines.ASM" >&2; exit 1; }
done
with_rgbasm=false
if command -v rgbasm > /dev/null; then
  if rgbasm -o S100.o S100.rgbasm 2> /dev/null; then
    with_rgbasm=true
  else
    echo "rgbasm rejects the generated source: not timed"
  fi
fi

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }

# One size in one huge-page setting ("" or --no-thp): the medians of wall
# time (us) and peak resident memory (KB) of each command.
compare() {
  local lines=$1 setting=$2
  local names=(torvelix-asm sdasgb cat "torvelix-asm -l")
  local commands=("$asm S$lines" "sdasgb -o S$lines.rel S$lines.s" "cat S$lines.ASM" "$asm -l S$lines")
  if $with_rgbasm; then
    names+=(rgbasm)
    commands+=("rgbasm -o S$lines.o S$lines.rgbasm")
  fi
  local -A wall rss
  local round i sample
  for ((round = 0; round < rounds + 2; round++)); do
    for i in "${!commands[@]}"; do
      # shellcheck disable=SC2086
      read -r -a sample <<< "$("$measure" $setting ${commands[i]})"
      ((sample[2] == 0)) || { echo "${names[i]} failed on S$lines (status ${sample[2]})" >&2; exit 1; }
      # the first two rounds only warm the caches
      if ((round >= 2)); then
        wall[$i]+="${sample[0]}"$'\n'
        rss[$i]+="${sample[1]}"$'\n'
      fi
    done
  done
  local -a micros
  printf '\n%s lines, huge pages %s (medians of %d rounds)\n' "$lines" \
    "$([ -z "$setting" ] && echo available || echo off)" "$rounds"
  for i in "${!commands[@]}"; do
    micros[i]=$(printf '%s' "${wall[$i]}" | median)
    printf '  %-13s %8d us %8d KB peak\n' "${names[i]}" "${micros[i]}" \
      "$(printf '%s' "${rss[$i]}" | median)"
  done
  awk -v t="${micros[0]}" -v s="${micros[1]}" -v c="${micros[2]}" -v l="${micros[3]}" -v lines="$lines" 'BEGIN {
    goal = lines == 53760 ? " (goal >= 11)" : lines == 5000 ? " (goal >= 4)" : ""
    printf "  sdasgb / torvelix-asm: %.1f%s\n", s / t, goal
    printf "  torvelix-asm / cat:    %.2f%s\n", t / c, lines == 100 ? " (goal <= 1)" : ""
    printf "  with -l / without:     %.2f%s\n", l / t, lines == 53760 ? " (goal <= 1.5)" : ""
  }'
  if $with_rgbasm; then
    awk -v t="${micros[0]}" -v r="${micros[4]}" 'BEGIN { printf "  rgbasm / torvelix-asm: %.1f\n", r / t }'
  fi
}

for lines in "${sizes[@]}"; do
  for setting in "" --no-thp; do
    compare "$lines" "$setting"
  done
done
