#!/usr/bin/env bash
# Runs lightctl of the arm64 light-ffi package under qemu-aarch64, with the
# package unpacked into a folder that QEMU takes as the root for the files
# the program opens: so the loader finds the package's libraries in
# /usr/lib/aarch64-linux-gnu as on an arm64 machine, through no run path or
# variable, and the C runtime of the arm64 packages installed beside this
# machine's own (libc6:arm64, libstdc++6:arm64). lightctl, with no variable
# set, lists the fake LEDs mounted at /sys/class/leds for it alone. Needs root.
#
# usage: check_emulated.sh PACKAGE_DIR
set -euo pipefail
trap 'echo "FAILED: line $LINENO: $BASH_COMMAND" >&2' ERR
checks=$(cd "$(dirname "$0")" && pwd)
. "$checks/fake_leds.sh"
. "$checks/../support/leds_at_sys_class.sh"
runtime=$(echo "$1"/light-ffi_*_arm64.deb)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb --extract "$runtime" "$work/root"
make_fake_leds "$work/leds"

echo '$ qemu-aarch64 lightctl list'
listing=$(with_leds_at_sys_class "$work/leds" \
    env -u LIGHT_SERVICE_LEDS -u LIGHT_SERVICE_SIMULATED -u LD_LIBRARY_PATH -u QEMU_LD_PREFIX \
    qemu-aarch64 -L "$work/root" "$work/root/usr/bin/lightctl" list)
echo "$listing"
grep -q 'status:rgb' <<<"$listing" && grep -q 'input0::capslock' <<<"$listing"
echo "lightctl of $(basename "$runtime") lists the LEDs under qemu-aarch64"
