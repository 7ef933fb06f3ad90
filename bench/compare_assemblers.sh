#!/usr/bin/env bash
# Times torvelix-asm, sdasgb and cat on the same 53,760-line program (the
# dialect's source and its line-for-line sdasgb translation) and prints the
# ratios. Goals: torvelix-asm at least 10 times faster than sdasgb, and
# within 3 times of cat reading the source. The fixed work (torvelix-fixed-work:
# starting, allocating the store, loading the source, writing an image, but
# no pass) runs beside them, to show what part of torvelix-asm's time the
# passes take.
#
# The commands run in turn, round after round, and each one's median
# wall time counts: on a shared machine the load drifts, and taking turns
# makes the drift fall on all of them alike.
#
# usage: bench/compare_assemblers.sh [BUILD_DIRECTORY] [ROUNDS]   (default: build, 30)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-30}
asm="$build/torvelix-asm"
fixed="$build/bench/torvelix-fixed-work"
[ -x "$asm" ] || { echo "no $asm: build the torvelix-asm target first" >&2; exit 2; }
[ -x "$fixed" ] || { echo "no $fixed: build with -DTORVELIX_BENCH=ON first" >&2; exit 2; }
command -v sdasgb > /dev/null || { echo "sdasgb not found (Debian package sdcc)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/generate_source.py" "$work" BENCH
cd "$work"
"$asm" BENCH || { echo "torvelix-asm reported messages on the benchmark source" >&2; exit 1; }

commands=(
  "$asm BENCH"
  "sdasgb -o BENCH.rel BENCH.s"
  "cat BENCH.ASM"
  "$fixed BENCH"
)
names=(torvelix-asm sdasgb cat fixed-work)

# One wall time in microseconds, left in elapsed: EPOCHREALTIME starts no
# process of its own, so only the command's own start-up is timed.
time_once() {
  local start=$EPOCHREALTIME
  $1 > /dev/null
  local end=$EPOCHREALTIME
  elapsed=$((${end/./} - ${start/./}))
}

declare -A samples
for ((round = 0; round < rounds + 2; round++)); do
  for i in "${!commands[@]}"; do
    time_once "${commands[i]}"
    # the first two rounds only warm the caches
    if ((round >= 2)); then samples[$i]+="$elapsed "; fi
  done
done

median() { tr ' ' '\n' | grep . | sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }
declare -a micros
for i in "${!commands[@]}"; do
  micros[i]=$(median <<< "${samples[$i]}")
  printf '%-13s %9d us (median of %d)\n' "${names[i]}" "${micros[i]}" "$rounds"
done
awk -v t="${micros[0]}" -v s="${micros[1]}" -v c="${micros[2]}" -v f="${micros[3]}" 'BEGIN {
  printf "sdasgb / torvelix-asm: %.1f (goal >= 10)\n", s / t
  printf "torvelix-asm / cat:    %.1f (goal <= 3)\n", t / c
  printf "fixed-work / cat:      %.1f (no pass run)\n", f / c
}'
