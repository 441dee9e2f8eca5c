# shellcheck shell=sh
# A way to run a command that finds a folder of fake LEDs at /sys/class/leds,
# where the host light service looks when no variable names another folder.
# Sourced by the checks of the installed and packaged lightctl; POSIX sh.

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
