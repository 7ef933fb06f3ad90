#!/usr/bin/env bash
# Times torvelix-asm, sdasgb and cat on the same 53,760-line program (the
# dialect's source and its line-for-line sdasgb translation) and prints the
# ratios. Goals: torvelix-asm at least 10 times faster than sdasgb, and
# within 3 times of cat reading the source.
#
# usage: bench/compare_assemblers.sh [BUILD_DIRECTORY]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
asm="$build/torvelix-asm"
[ -x "$asm" ] || { echo "no $asm: build the torvelix-asm target first" >&2; exit 2; }
command -v sdasgb > /dev/null || { echo "sdasgb not found (Debian package sdcc)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/generate_source.py" "$work" BENCH
cd "$work"

commands=(
  "$asm BENCH"
  "sdasgb -o BENCH.rel BENCH.s"
  "cat BENCH.ASM"
)
names=(torvelix-asm sdasgb cat)

# Mean wall time of one command in microseconds.
time_command() {
  local command=$1 runs=20
  if command -v hyperfine > /dev/null; then
    hyperfine --warmup 3 --runs "$runs" --export-json timing.json --output=null "$command" > /dev/null
    python3 -c 'import json; print(round(json.load(open("timing.json"))["results"][0]["mean"] * 1e6))'
  else
    $command > /dev/null
    local start end
    start=$(date +%s%N)
    for ((i = 0; i < runs; i++)); do $command > /dev/null; done
    end=$(date +%s%N)
    echo $(((end - start) / runs / 1000))
  fi
}

declare -a micros
for i in "${!commands[@]}"; do
  micros[i]=$(time_command "${commands[i]}")
  printf '%-13s %9d us\n' "${names[i]}" "${micros[i]}"
done
"$asm" BENCH || { echo "torvelix-asm reported messages on the benchmark source" >&2; exit 1; }
awk -v t="${micros[0]}" -v s="${micros[1]}" -v c="${micros[2]}" 'BEGIN {
  printf "sdasgb / torvelix-asm: %.1f (goal >= 10)\n", s / t
  printf "torvelix-asm / cat:    %.1f (goal <= 3)\n", t / c
}'
