#!/bin/sh
# Boots the kernel with the test's initramfs under QEMU, without KVM, and
# answers for the test run inside: 0 when its result line says it passed.
# QEMU's console goes to CONSOLE_LOG and, on a failure, to standard output.
# A guest that is still running after TIME_LIMIT seconds is stopped and the
# test fails.
#
# Usage: boot.sh ARCH KERNEL_ROOT INITRAMFS CONSOLE_LOG TIME_LIMIT
set -u
arch=$1
kernel_root=$2
initramfs=$3
console_log=$4
time_limit=$5

kernel=
for image in "$kernel_root"/boot/vmlinuz-*; do
    kernel=$image
done
if [ ! -f "$kernel" ]; then
    echo "boot.sh: no kernel in $kernel_root/boot" >&2
    exit 1
fi

# Two processors, so that an LED can vanish while another thread switches it.
case $arch in
    x86_64)
        set -- qemu-system-x86_64 -accel tcg -cpu max -m 512 -smp 2
        console=ttyS0 ;;
    aarch64)
        # The virt machine has no keyboard of its own: a virtio one brings
        # the same three LEDs as the PS/2 keyboard of the PC.
        set -- qemu-system-aarch64 -M virt -accel tcg -cpu max -m 512 -smp 2 \
            -device virtio-keyboard-pci
        console=ttyAMA0 ;;
    *) echo "boot.sh: unknown architecture $arch" >&2; exit 2 ;;
esac

started=$(date +%s)
timeout --kill-after=10 "$time_limit" "$@" -nographic -no-reboot \
    -kernel "$kernel" -initrd "$initramfs" \
    -append "console=$console quiet panic=-1" </dev/null >"$console_log" 2>&1
qemu_status=$?
echo "QEMU ran $(($(date +%s) - started)) s; its console is in $console_log"

result=$(sed -n 's/^led-kernel-test result: \([0-9]*\).*/\1/p' "$console_log" | tail -n 1)
if [ "$result" = 0 ]; then
    grep -E '^(==|led_kernel_test )' "$console_log"
    exit 0
fi
cat "$console_log"
if [ "$qemu_status" -eq 124 ] || [ "$qemu_status" -eq 137 ]; then
    echo "boot.sh: the guest was stopped after $time_limit s" >&2
elif [ -z "$result" ]; then
    echo "boot.sh: the guest stopped without a result (QEMU exited $qemu_status)" >&2
else
    echo "boot.sh: the test in the guest failed" >&2
fi
exit 1
