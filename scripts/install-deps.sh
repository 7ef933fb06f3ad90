#!/usr/bin/env bash
# Installs the Debian packages Torvelix needs: "build" for the editor alone,
# "test" for the editor, the tests and the benchmarks.
set -euo pipefail

build_packages=(g++ cmake make libncurses-dev libmgba-dev)
# clang and libclang-rt-14-dev: the clang build and libFuzzer of the fuzz targets.
test_packages=("${build_packages[@]}" libgtest-dev libbenchmark-dev tmux sdcc clang-format
  python3 man-db clang libclang-rt-14-dev)

case "${1:-build}" in
  build) wanted=("${build_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  *) echo "usage: $0 [build|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q "${missing[@]}"
