#!/bin/sh
# Runs COMMAND with its arguments, or skips (exit status 77, CTest's skip)
# where it is not installed, saying which Debian package brings it.
#
# usage: run.sh PACKAGE COMMAND [ARGUMENT...]
set -eu
package=$1
shift
if ! command -v "$1" >/dev/null; then
    echo "skipped: $1 is not installed; install it with: sudo apt-get install $package"
    exit 77 # CTest's skip
fi
exec "$@"
