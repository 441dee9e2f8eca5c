#!/bin/sh
# A short lightctl session on the simulated device. Every command is shown
# before it runs; the last one fails on purpose, and the log service's line
# for it appears on standard error.
#
# The arguments are the command that runs lightctl: its path, preceded by an
# emulator and the emulator's options when lightctl was cross-built.
set -u
export LIGHT_SERVICE_SIMULATED=1

# Each line: the exit status expected, then lightctl's arguments. They are
# plain words, so splitting them on blanks is what is meant.
while read -r expected arguments; do
    echo "\$ lightctl $arguments"
    # shellcheck disable=SC2086
    "$@" $arguments </dev/null 2>&1
    status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "demo: expected exit status $expected, got $status" >&2
        exit 1
    fi
done <<'SESSION'
0 list
0 on 2 --color ff8800 --blink 500 500
0 multi 3 ff0000 00ff00 0000ff
0 off notification
1 off 9
SESSION
