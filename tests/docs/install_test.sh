#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that the two programs,
# the help file, the two manual pages and the guide land where they belong.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" > /dev/null
status=0
for file in bin/torvelix bin/torvelix-asm share/torvelix/TORVELIX.HLP \
  share/man/man1/torvelix.1 share/man/man1/torvelix-asm.1 share/doc/torvelix/guide.md; do
  if [ ! -s "$prefix/$file" ]; then
    echo "missing after install: $file"
    status=1
  fi
done
for program in bin/torvelix bin/torvelix-asm; do
  [ -x "$prefix/$program" ] || { echo "not executable: $program"; status=1; }
done
cmp -s "$prefix/share/torvelix/TORVELIX.HLP" "$(dirname "$0")/../../data/TORVELIX.HLP" ||
  { echo "the installed help file differs from data/TORVELIX.HLP"; status=1; }
"$prefix/bin/torvelix-asm" --help > /dev/null || { echo "the installed torvelix-asm does not run"; status=1; }
# The manual pages send the reader to the installed guide.
for page in torvelix.1 torvelix-asm.1; do
  grep -qF 'share/doc/torvelix/guide.md' "$prefix/share/man/man1/$page" ||
    { echo "$page does not name the installed guide"; status=1; }
done
# The usage text shows the same command line as the manual page's synopsis.
"$prefix/bin/torvelix-asm" --help | head -1 | grep -qF 'torvelix-asm [--bin] [-v] [-l] [--] NAME' ||
  { echo "torvelix-asm --help does not show the synopsis of its manual page"; status=1; }
exit $status
