#!/usr/bin/env bash
# lightctl's bash completion, with the light names listed by the lightctl it
# is given, over a fake LED folder of its own: each case is a command line up
# to the cursor and the completions bash is to offer.
#
# usage: completion_test.sh COMPLETION LIGHTCTL
set -euo pipefail
completion=$1
lightctl=$2
leds=$(mktemp -d)
trap 'rm -rf "$leds"' EXIT
for name in input0::capslock input0::numlock platform::micmute-led; do
    mkdir "$leds/$name"
    echo 0 >"$leds/$name/brightness"
    echo 1 >"$leds/$name/max_brightness"
done
export LIGHT_SERVICE_LEDS=$leds
unset LIGHT_SERVICE_SIMULATED

# shellcheck source=/dev/null
. "$completion"
failures=0
expect() {
    COMP_LINE="lightctl $1"
    COMP_POINT=${#COMP_LINE}
    _lightctl
    local offered="${COMPREPLY[*]}"
    if [[ $offered != "$2" ]]; then
        echo "FAILED: 'lightctl $1' offers '$offered', not '$2'" >&2
        failures=$((failures + 1))
    fi
}
# The command as typed runs: here the lightctl under test.
lightctl() { "$lightctl" "$@"; }

expect "" "list on multi off --help"
expect "o" "on off"
expect "list " "--json --help"
expect "off " "input0::capslock input0::numlock platform::micmut --help"
expect "on input0::n" "numlock"  # bash replaces only what follows the last colon
expect "multi pl" "platform::micmut"
expect "on input0::capslock " "--color --blink --help"
expect "on input0::capslock --color " ""
expect "on input0::capslock --blink 100 " ""
expect "on input0::capslock --blink 100 100 --c" "--color"
expect "multi input0::capslock " ""

# A listing that fails offers no names.
LIGHT_SERVICE_LEDS=$leds/missing expect "off " "--help"

[[ $failures -eq 0 ]] && echo "every completion as expected"
