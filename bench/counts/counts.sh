#!/usr/bin/env bash
# Prints, for every path of the library, the instructions it executes per call
# in liblight_ffi.z.so and in the C runtime on the library's behalf (counted by
# callgrind), and the heap allocations the library makes per call, each figure
# beside its target. Exits 1 if a target is missed.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/default
unset LIGHT_SERVICE_LEDS  # the paths counted are the simulated device's
cmake --preset default >/dev/null
cmake --build "$build" --target count_driver allocation_count >/dev/null

dumps=$(mktemp -d)
trap 'rm -rf "$dumps"' EXIT

"$build/bench/counts/allocation_count" >"$dumps/allocations"
valgrind --tool=callgrind --quiet --callgrind-out-file="$dumps/callgrind" \
    --compress-strings=no --compress-pos=no "$build/bench/counts/count_driver"

cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
echo "Per call, on $(uname -m), $("$(cached CMAKE_CXX_COMPILER)" --version | head -n 1)," \
    "$(cached CMAKE_BUILD_TYPE) build, $(valgrind --version)"
echo "library: instructions in liblight_ffi.z.so; runtime: instructions in the C runtime"
echo "called from the library; service: instructions in the light service stand-in and the"
echo "C runtime called from it; allocs, bytes: the library's heap allocations"
echo
awk -f bench/counts/costs.awk "$dumps/allocations" "$dumps"/callgrind.*
