#!/usr/bin/env bash
# Prints, for every path of the library, the instructions it executes per call
# in liblight_ffi.z.so on x86_64 (counted by callgrind) and on aarch64 (counted
# under QEMU), the instructions in the C runtime on the library's behalf on
# x86_64, and the heap allocations the library makes per call, each figure
# beside its target. Exits 1 if a target is missed.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/default
cross=build/aarch64
# The sysroot that cmake/aarch64-linux-gnu.cmake builds and runs against.
sysroot=/usr/aarch64-linux-gnu
export LIGHT_SERVICE_SIMULATED=1  # the paths counted are the simulated device's
cmake --preset default >/dev/null
cmake --build "$build" --target count_driver allocation_count >/dev/null
cmake --preset aarch64 >/dev/null
cmake --build "$cross" --target qemu_count_driver >/dev/null

dumps=$(mktemp -d)
trap 'rm -rf "$dumps"' EXIT

"$build/bench/counts/allocation_count" >"$dumps/allocations"
valgrind --tool=callgrind --quiet --callgrind-out-file="$dumps/callgrind" \
    --compress-strings=no --compress-pos=no "$build/bench/counts/count_driver"

# One log line per executed instruction, with the system calls among them,
# counted as it is written: the whole log would take gigabytes.
mkfifo "$dumps/qemu.log"
# The sysroot's libraries come first, as in the cross build's own emulator
# (cmake/aarch64-linux-gnu.cmake says why).
qemu-aarch64 -L "$sysroot" -E "LD_LIBRARY_PATH=$sysroot/lib" -singlestep -d exec,nochain,strace -D "$dumps/qemu.log" \
    "$cross/bench/counts/qemu_count_driver" >"$dumps/qemu.lines" &
qemu=$!
awk -v lines="$dumps/qemu.lines" -f bench/counts/qemu_batches.awk "$dumps/qemu.log" \
    >"$dumps/aarch64"
wait "$qemu"

# The C++ compiler that the build in $1 was configured with.
compiler() {
    local path
    path=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' \
        "$1"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1)
    "$path" --version | head -n 1
}
build_type() { sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$1/CMakeCache.txt"; }
echo "Per call, $(build_type "$build") builds; on $(uname -m), $(compiler "$build"),"
echo "$(valgrind --version); on aarch64, $(compiler "$cross"),"
echo "$(qemu-aarch64 --version | head -n 1)"
echo "x86_64, aarch64: instructions in liblight_ffi.z.so; runtime: instructions in the C runtime"
echo "called from the library; service: instructions in the light service stand-in and the"
echo "C runtime called from it; allocs, bytes: the library's heap allocations; runtime, service,"
echo "allocs and bytes on x86_64"
echo
awk -v aarch64="$dumps/aarch64" -f bench/counts/costs.awk "$dumps/allocations" "$dumps"/callgrind.*
