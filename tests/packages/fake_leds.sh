# shellcheck shell=sh
# A folder of two fake LEDs in the form of the kernel's LED class, and a way
# to run a command that finds it at /sys/class/leds, where the host light
# service looks when no variable names another folder. Sourced by the checks
# of the packages; POSIX sh.

# The LED status:rgb, whose red, green and blue parts take a colour, and the
# single-colour input0::capslock. Usage: make_fake_leds FOLDER
make_fake_leds() {
    mkdir -p "$1/status:rgb" "$1/input0::capslock"
    printf '0\n' >"$1/status:rgb/brightness"
    printf '255\n' >"$1/status:rgb/max_brightness"
    printf 'red green blue\n' >"$1/status:rgb/multi_index"
    printf '0 0 0\n' >"$1/status:rgb/multi_intensity"
    printf '[none] timer\n' >"$1/status:rgb/trigger"
    printf '0\n' >"$1/input0::capslock/brightness"
    printf '1\n' >"$1/input0::capslock/max_brightness"
    printf '[none] kbd-capslock\n' >"$1/input0::capslock/trigger"
}

# Runs COMMAND in a mount namespace of its own in which FOLDER is mounted at
# /sys/class/leds, so the machine's own LEDs stay as they are. A machine
# without the LED class gets an empty /sys/class there first. Needs root.
# Usage: with_leds_at_sys_class FOLDER COMMAND...
with_leds_at_sys_class() {
    # shellcheck disable=SC2016 # expanded by the inner shell
    unshare --mount --propagation private sh -c '
        set -e
        folder=$1
        shift
        if [ ! -d /sys/class/leds ]; then
            mount -t tmpfs tmpfs /sys/class
            mkdir /sys/class/leds
        fi
        mount --bind "$folder" /sys/class/leds
        exec "$@"' sh "$@"
}
