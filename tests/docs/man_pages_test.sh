#!/usr/bin/env bash
# Renders each manual page as man does and fails on any warning of the
# formatter. Skipped (status 77) where neither man nor groff is installed.
set -uo pipefail

render() {
  if command -v man > /dev/null; then
    MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$1" 2>&1 > /dev/null
  else
    groff -man -ww -z "$1" 2>&1
  fi
}

command -v man > /dev/null || command -v groff > /dev/null || {
  echo "neither man nor groff is installed"
  exit 77
}
status=0
for page in "$@"; do
  warnings=$(render "$page")
  if [ -n "$warnings" ]; then
    echo "$page:"
    echo "$warnings"
    status=1
  fi
done
exit $status
