#!/usr/bin/env bash
# Builds Torvelix and opens the editor on the bundled example program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake -S . -B build -DTORVELIX_TESTS=OFF > /dev/null
cmake --build build -j "$(nproc)" --target torvelix
cd examples
exec ../build/torvelix "${1:-hello}"
