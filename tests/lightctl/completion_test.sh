#!/usr/bin/env bash
# lightctl's bash completion, with the light names listed by the lightctl it
# is given, over a fake LED folder of its own: each case is a command line up
# to the cursor and the completions bash is to offer, and nothing is written
# on the terminal.
#
# usage: completion_test.sh COMPLETION LIGHTCTL
set -euo pipefail
completion=$1
lightctl=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
leds=$work/leds
mkdir "$leds"
# Names with spaces at either end, quotes, a backslash and shell syntax need
# quoting on the command line, and keep every byte.
for name in input0::capslock input0::numlock platform::micmute-led " lead" "trail " 'say "hi"' \
    'back\slash' 'a$(b)' "it's"; do
    mkdir "$leds/$name"
    echo 0 >"$leds/$name/brightness"
    echo 1 >"$leds/$name/max_brightness"
done
unset LIGHT_SERVICE_SIMULATED NIVLO_OUTPUT
export LIGHT_SERVICE_LEDS=$leds
unset LIGHT_SERVICE_SIMULATED

# shellcheck source=/dev/null
. "$completion"
failures=0
expect() {
    COMP_LINE="${program-lightctl} $1"
    COMP_POINT=${#COMP_LINE}
    local terminal
    terminal=$(_lightctl 2>&1 && printf '%s\n' "${COMPREPLY[@]}")
    _lightctl 2>/dev/null
    local offered="${COMPREPLY[*]}"
    if [[ $offered != "$2" ]]; then
        echo "FAILED: '$COMP_LINE' offers '$offered', not '$2'" >&2
        failures=$((failures + 1))
    fi
    if [[ $terminal != "$(printf '%s\n' "${COMPREPLY[@]}")" ]]; then
        echo "FAILED: '$COMP_LINE' writes on the terminal: $terminal" >&2
        failures=$((failures + 1))
    fi
}
# The command as typed runs: here the lightctl under test.
lightctl() { "$lightctl" "$@"; }

expect "" "list on multi off --version --help"
expect "o" "on off"
expect "list " "--json --help"
expect "off in" "input0::capslock input0::numlock"
expect "off input0::n" "numlock" # bash replaces only what follows the last colon
expect "multi pl" "platform::micmut"
expect "on input0::capslock " "--color --blink --breathe --help"
expect "on input0::capslock --color " ""
expect "on input0::capslock --blink 100 " ""
expect "on input0::capslock --breathe " ""
expect "on input0::capslock --breathe 100 " ""
expect "on input0::capslock --blink 100 100 --c" "--color"
expect "on input0::capslock --breathe 100 100 --b" "--blink --breathe"
expect "multi input0::capslock " ""
expect "on --color ff0000 -- input0::c" "capslock"
# Quoted as the shell needs, the spaces at either end kept.
expect "off s" 'say\ \"hi\"'
expect "off b" 'back\\\\slash' # shown as back\\slash
expect "off t" 'trail\ '
expect "off a" 'a\$\(b\)'
expect "off it" "it\\'s"
# Every name the listing shows, in its order, each as it must be typed.
expect "off " "\\ lead a\\\$\\(b\\) back\\\\\\\\slash input0::capslock input0::numlock it\\'s \
platform::micmut say\\ \\\"hi\\\" trail\\  --help"

# A listing that fails or is refused offers no names, and shows neither its
# status line, the library's failure line nor lightctl's remedy.
LIGHT_SERVICE_LEDS=$leds/missing expect "off " "--help"
touch "$work/file"
LIGHT_SERVICE_LEDS=$work/file expect "off " "--help"

# The program as typed, ~ for the home folder among it, lists the names.
mkdir "$work/home"
ln -s "$(realpath "$lightctl")" "$work/home/lightctl"
HOME=$work/home program="~/lightctl" expect "off pl" "platform::micmut"

[[ $failures -eq 0 ]] && echo "every completion as expected"
