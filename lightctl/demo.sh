#!/bin/sh
# A short lightctl session on the simulated device. Every command is shown
# before it runs; the last one fails on purpose, and the log service's line
# for it appears on standard error.
set -u
lightctl=$1

run() {
    expected=$1
    shift
    echo "\$ lightctl $*"
    "$lightctl" "$@" 2>&1
    status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "demo: expected exit status $expected, got $status" >&2
        exit 1
    fi
}

run 0 list
run 0 on 2 --color ff8800 --blink 500 500
run 0 multi 3 ff0000 00ff00 0000ff
run 0 off 2
run 1 off 9
