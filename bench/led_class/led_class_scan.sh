#!/usr/bin/env bash
# Prints the instructions per LED present that a steady switch of a
# single-colour LED spends finding it by its id, through the library and in
# least_calls.c, the C program with the fewest calls for the same switch, and
# their ratio against its target. callgrind counts the instructions inside
# turn_on_light and inside least_calls_turn_on (everything they call in the
# process included; the kernel's time is not counted), CALLS calls with 64
# LEDs present and with 1024; what the 960 LEDs more add, divided by them and
# by CALLS, is the name scan's cost of one LED. Exits 1 if the target is missed.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/default
calls=200
most=2.0
cmake --preset default >/dev/null
cmake --build "$build" --target led_class_scan_driver >/dev/null
driver="$build/bench/led_class/led_class_scan_driver"
dumps=$(mktemp -d)
trap 'rm -rf "$dumps"' EXIT

instructions() {  # side function leds -> instructions inside function
    valgrind --tool=callgrind --quiet --toggle-collect="$2" \
        --callgrind-out-file="$dumps/out" "$driver" "$1" "$3" "$calls"
    sed -n 's/^summary: //p' "$dumps/out"
}

per_led() {  # side function -> instructions per LED present per call
    local few many
    few=$(instructions "$1" "$2" 64)
    many=$(instructions "$1" "$2" 1024)
    awk -v few="$few" -v many="$many" -v calls="$calls" \
        'BEGIN { printf "%.1f\n", (many - few) / 960 / calls }'
}

library=$(per_led library turn_on_light)
floor=$(per_led least-calls least_calls_turn_on)
awk -v library="$library" -v floor="$floor" -v most="$most" 'BEGIN {
    ratio = library / floor
    printf "instructions per LED present: library %.1f, least calls %.1f, ratio %.2f\n",
        library, floor, ratio
    printf "target: ratio <= %.1f: %s\n", most, ratio <= most ? "yes" : "NO"
    exit ratio <= most ? 0 : 1
}'
