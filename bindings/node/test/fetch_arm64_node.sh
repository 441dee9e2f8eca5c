#!/bin/sh
# Lays out Debian's node for 64-bit Arm in DEST, for the Node binding's tests
# on a cross-build (test/node_arm64.sh runs it under QEMU): nodejs with its
# libraries, the modules it loads from /usr/share/nodejs as it starts, and
# the C and C++ runtime of the same release, which QEMU then loads all from
# DEST. Debian's nodejs:arm64 cannot be installed beside this machine's own
# node, so the packages are downloaded and unpacked instead. Does nothing
# when DEST holds node. Needs root the first time, to add arm64 to apt's
# architectures.
#
# Usage: fetch_arm64_node.sh DEST
set -eu
dest=$1
[ -x "$dest/usr/bin/node" ] && exit 0

. "$(dirname "$0")/../../../cmake/debian_packages.sh"
add_architecture arm64
# Unpacked beside DEST first, so that an interrupted run leaves none.
trap 'rm -rf "$dest.partial"' EXIT
rm -rf "$dest.partial"
unpack_packages "$dest.partial" nodejs:arm64 libnode108:arm64 libuv1:arm64 libbrotli1:arm64 \
    libc-ares2:arm64 libicu72:arm64 libnghttp2-14:arm64 libssl3:arm64 zlib1g:arm64 \
    libc6:arm64 libstdc++6:arm64 libgcc-s1:arm64 node-acorn node-cjs-module-lexer node-undici
rm -rf "$dest"
mv "$dest.partial" "$dest"
