#!/usr/bin/env bash
# Lays out LLVM 14's runtime for 64-bit Arm (libc++, libc++abi and libunwind,
# libraries and headers, and compiler-rt's builtins and start files) in
# build/aarch64-llvm-runtime, where cmake/aarch64-linux-gnu-llvm.cmake looks
# for it. Debian's arm64 packages of it cannot be installed beside the
# machine's own, with which they share file names, so they are downloaded and
# unpacked into the folder instead. Does nothing when the folder holds what the
# toolchain file needs. Needs root the first time, to add arm64 to apt's
# architectures.
set -euo pipefail
cd "$(dirname "$0")/.."

folder=build/aarch64-llvm-runtime
llvm=$folder/usr/lib/llvm-14
if [ -e "$llvm/lib/libc++.so.1" ] &&
    [ -e "$llvm/lib/clang/14.0.6/lib/linux/libclang_rt.builtins-aarch64.a" ]; then
    exit 0
fi

packages=(libc++1-14 libc++-14-dev libc++abi1-14 libc++abi-14-dev libunwind-14 libunwind-14-dev
    libclang-rt-14-dev)
. cmake/debian_packages.sh
add_architecture arm64
# Unpacked beside the folder first, so that an interrupted run leaves none.
trap 'rm -rf "$folder.partial"' EXIT
rm -rf "$folder.partial"
unpack_packages "$folder.partial" "${packages[@]/%/:arm64}"
rm -rf "$folder"
mv "$folder.partial" "$folder"
