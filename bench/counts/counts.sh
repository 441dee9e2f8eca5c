#!/usr/bin/env bash
# Prints, for every path of the library, the instructions it executes per call
# in liblight_ffi.z.so and in the C runtime on the library's behalf (counted by
# callgrind), and the heap allocations the library makes per call, each figure
# beside its target. Exits 1 if a target is missed.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/default
cmake --preset default >/dev/null
cmake --build "$build" --target count_driver allocation_count >/dev/null

dumps=$(mktemp -d)
trap 'rm -rf "$dumps"' EXIT

"$build/bench/counts/allocation_count" >"$dumps/allocations"
valgrind --tool=callgrind --quiet --callgrind-out-file="$dumps/callgrind" \
    --compress-strings=no --compress-pos=no "$build/bench/counts/count_driver"

echo "Instructions and heap allocations per call ($(uname -m), $(c++ --version | head -n 1))"
echo
awk -f bench/counts/costs.awk "$dumps/allocations" "$dumps"/callgrind.*
