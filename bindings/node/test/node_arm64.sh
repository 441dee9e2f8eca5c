#!/bin/sh
# Runs Debian's arm64 node, laid out in ROOT by fetch_arm64_node.sh, under
# QEMU's user-mode emulation, with the arguments given. QEMU looks for every
# path under ROOT first, the loader and /usr/share/nodejs among them, and the
# C library and every library node needs come from ROOT, ahead of the
# folders of a caller's LD_LIBRARY_PATH. A process that loads two builds of
# the C library, such as the cross toolchain's and an arm64 one installed on
# this machine, hangs in its first pthread_create, which node makes before
# it runs any JavaScript.
#
# Usage: node_arm64.sh ROOT [NODE_ARGUMENT...]
set -eu
root=$1
shift
libraries=$root/lib/aarch64-linux-gnu:$root/usr/lib/aarch64-linux-gnu
exec qemu-aarch64 -L "$root" -E "LD_LIBRARY_PATH=$libraries${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
    "$root/usr/bin/node" "$@"
