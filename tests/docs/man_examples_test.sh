#!/usr/bin/env bash
# Runs every command of the manual pages' EXAMPLES sections as written, from
# the root of a copy of the source tree's examples, with the built programs
# on the PATH. Usage: man_examples_test.sh <build-dir> <source-dir>
set -uo pipefail
build=$(realpath "$1")
source_dir=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/examples" "$work/"

# The lines between .EX and .EE, with the formatter's escapes undone.
examples_of() {
  sed -n '/^\.EX/,/^\.EE/{/^\.E[XE]/d;p}' "$1" | sed -e 's/\\-/-/g' -e 's/\\e/\\/g'
}

status=0
count=0
for page in "$source_dir"/docs/man/*.1; do
  while IFS= read -r command; do
    [ -n "$command" ] || continue
    count=$((count + 1))
    if ! output=$(cd "$work" && PATH="$build:$PATH" bash -c "$command" 2>&1); then
      echo "$(basename "$page"): '$command' failed:"
      echo "$output"
      status=1
    fi
  done < <(examples_of "$page")
done
[ "$count" -gt 0 ] || { echo "no examples found"; status=1; }
exit $status
