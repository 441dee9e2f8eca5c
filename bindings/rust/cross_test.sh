#!/bin/sh
# Runs the workspace's tests (the doctests aside, which cargo runs only for
# the machine's own architecture) for another architecture: built by
# Debian's cargo and rustc with that architecture's standard library
# (libstd-rust-dev:ARCH), linked by LINKER against the library in LIB_DIR,
# and every test program run by the words of RUNNER, cargo's runner, which
# the tests also use for the programs they start. Skips (exit status 77,
# CTest's skip) where Debian's toolchain or that standard library is
# missing, saying which package brings it.
#
# usage: cross_test.sh TARGET DEBIAN_ARCH LINKER LIB_DIR TARGET_DIR RUNNER...
#        (TARGET as Rust names it: aarch64-unknown-linux-gnu)
set -eu
target=$1 arch=$2 linker=$3 lib_dir=$4 target_dir=$5
shift 5
workspace=$(cd "$(dirname "$0")" && pwd)

# Debian's, whatever cargo and rustc come first on the PATH: it is Debian's
# rustc that the arm64 standard library is built for.
cargo=/usr/bin/cargo
rustc=/usr/bin/rustc
skip() {
    echo "skipped: $1; install it with: sudo apt-get install $2"
    exit 77 # CTest's skip
}
[ -x "$cargo" ] || skip "Debian's cargo is not installed" cargo
[ -x "$rustc" ] || skip "Debian's rustc is not installed" rustc
[ -d "$("$rustc" --print sysroot)/lib/rustlib/$target/lib" ] ||
    skip "the Rust standard library for $target is not installed" "libstd-rust-dev:$arch"

# Cargo's variables for the target: AARCH64_UNKNOWN_LINUX_GNU and the like.
variable=CARGO_TARGET_$(echo "$target" | tr 'a-z-' 'A-Z_')
export RUSTC="$rustc" CC="$linker" LIGHT_FFI_LIB_DIR="$lib_dir" \
    LIGHT_FFI_TEST_RUNNER="$*" "${variable}_LINKER=$linker" "${variable}_RUNNER=$*"
exec "$cargo" test --offline --manifest-path "$workspace/Cargo.toml" --target "$target" \
    --target-dir "$target_dir"
