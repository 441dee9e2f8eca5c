#!/bin/sh
# Formats each manual page with groff's man macros and every warning on,
# output thrown away: any warning fails the check.
#
# usage: lint_pages.sh PAGE...
set -u
if ! command -v groff >/dev/null; then
    echo "skipped: groff is not installed; install it with: sudo apt-get install groff-base"
    exit 77 # CTest's skip
fi
failures=0
for page in "$@"; do
    warnings=$(groff -man -ww -z "$page" 2>&1)
    if [ -n "$warnings" ]; then
        echo "FAILED: $page" >&2
        echo "$warnings" >&2
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] && echo "$# pages without a warning"
