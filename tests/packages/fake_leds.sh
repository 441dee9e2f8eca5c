# shellcheck shell=sh
# A folder of two fake LEDs in the form of the kernel's LED class, for the
# checks of the packages to mount at /sys/class/leds with
# tests/support/leds_at_sys_class.sh. Sourced by those checks; POSIX sh.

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
