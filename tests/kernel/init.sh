#!/bin/busybox sh
# /init of the kernel test's initramfs: mounts what the test reads, runs its
# parts in order, the first failure ending the run, prints the result line
# that the host looks for, and powers the machine off, so that nothing runs
# after the test. Should it exit instead, the kernel panics and QEMU, which
# runs without reboots, stops all the same.
/bin/busybox --install -s /bin
export PATH=/bin LD_LIBRARY_PATH=/lib LIGHT_SERVICE_LEDS=/sys/class/leds
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs tmpfs /tmp
# The group the udev rule names, for its chgrp.
echo "root:x:0:" >/etc/group
echo "leds:x:1001:" >>/etc/group

# Loads a module after the modules it needs, as make_initramfs.sh ordered
# them, leaving out those an earlier module brought.
load() {
    for module in $(cat "/modules/$1.order"); do
        [ -d "/sys/module/${module%.ko}" ] && continue
        insmod "/modules/$module" || return 1
    done
}

# The keyboard's LEDs appear once its driver has probed it.
wait_for_keyboard() {
    for _ in $(seq 100); do
        for led in /sys/class/leds/*::capslock; do
            [ -e "$led" ] && return 0
        done
        usleep 100000
    done
    echo "no keyboard LEDs in /sys/class/leds"
    return 1
}

run() {
    if [ -f /modules/boot.order ]; then
        load boot || return 1
    fi
    wait_for_keyboard || return 1
    echo "== the light list, blinking and fading before their triggers are loaded"
    led_kernel_test before-timer /tmp/ids || return 1
    sh /lightctl_test.sh before-triggers || return 1
    # The triggers, as systemd-modules-load loads the package's file at boot:
    # each module it names, comments and blank lines aside.
    for module in $(sed 's/#.*//' /usr/lib/modules-load.d/light-ffi.conf); do
        load "$module" || return 1
    done
    load uinput || return 1
    echo "== switching, hot-plug and permissions"
    led_kernel_test after-timer /tmp/ids || return 1
    echo "== lightctl"
    sh /lightctl_test.sh after-triggers || return 1
    for module in uhid hid-led hid-playstation hid-sony; do
        load "$module" || return 1
    done
    echo "== emulated USB devices: blink(1), DualSense, DualShock 4"
    led_kernel_test hid-devices
}

run
echo "led-kernel-test result: $?"
poweroff -f
