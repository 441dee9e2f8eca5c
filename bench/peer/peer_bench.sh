#!/usr/bin/env bash
# lightctl beside brightnessctl, Debian's, as a user meets both: the
# lightctl that `cmake --install` puts in place, and brightnessctl installed
# from Debian when it is missing. For fake trees of 4, 16, 64 and 256 LEDs
# at /sys/class/leds, each in a private mount namespace (the machine's own
# LEDs stay as they are), it prints the median of lightctl's time over
# brightnessctl's for PAIRS pairs of runs (bench/peer/pairs.py), with the
# lowest and highest ratio, for:
#   list                 lightctl list             brightnessctl -l
#   list --json          lightctl list --json      brightnessctl -l -m
#   switch by name       lightctl on NAME --color 808080
#                                                  brightnessctl -d NAME set 50%
#   switch by id         lightctl on ID --color 808080, against the same
#   start-up             lightctl --help           brightnessctl -h
# A benchmark, not a test: it prints figures and checks none. Run it on a
# quiet machine. Needs root, for the namespaces and the package.
#
# usage: peer_bench.sh [PAIRS [LIGHTCTL]]
# PAIRS is 300 unless given; LIGHTCTL, an installed lightctl to time in place
# of the one this tree installs (an older one, say).
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD

# The table's rows for the tree mounted at /sys/class/leds: run in its
# namespace. The LED switched is a single-colour one halfway down the list.
if [[ ${1-} == inside ]]; then
    count=$2 pairs=$3 lightctl=$4
    name="kbd$((count / 2 + 1))::numlock"
    unset LIGHT_SERVICE_LEDS LIGHT_SERVICE_SIMULATED
    id=$("$lightctl" list | awk -v name="$name" '$NF == name { print $1 }')
    pair() { python3 -B "$source_dir/bench/peer/pairs.py" "$count | $1" "$pairs" -- "${@:2}"; }
    pair list "$lightctl" list -- brightnessctl -l
    pair 'list --json' "$lightctl" list --json -- brightnessctl -l -m
    pair 'switch by name' "$lightctl" on "$name" --color 808080 -- brightnessctl -d "$name" set 50%
    pair 'switch by id' "$lightctl" on "$id" --color 808080 -- brightnessctl -d "$name" set 50%
    pair start-up "$lightctl" --help -- brightnessctl -h
    exit 0
fi

# What a command loads and asks of the kernel, run in the tree's namespace:
# the libraries the loader maps (LD_DEBUG=files), besides the program and
# the loader itself, and the system calls from the exec to the exit (strace
# -c). Prints one row of the second table.
if [[ ${1-} == footprint ]]; then
    label=$2
    shift 2
    unset LIGHT_SERVICE_LEDS LIGHT_SERVICE_SIMULATED
    libraries=$(LD_DEBUG=files "$@" 2>&1 >/dev/null |
        sed -n 's/.*file=\([^ ]*\) .*generating link map.*/\1/p' | paste -sd ' ' -)
    counted=$(mktemp)
    strace -f -c -o "$counted" "$@" >/dev/null 2>&1
    calls=$(awk '$NF == "total" { print $4 }' "$counted")
    rm -f "$counted"
    echo "| $label | \`$(basename "$1") ${*:2}\` | $(wc -w <<<"$libraries") ($libraries) | $calls |"
    exit 0
fi

pairs=${1:-300}
. cmake/debian_packages.sh
. tests/support/leds_at_sys_class.sh
ensure brightnessctl brightnessctl
ensure python3 python3
ensure strace strace

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ -n ${2-} ]]; then
    lightctl=$(realpath "$2")
else
    cmake --preset default >/dev/null
    cmake --build build/default --target lightctl_installed >/dev/null
    cmake --install build/default --prefix "$work/prefix" >/dev/null
    lightctl=$work/prefix/bin/lightctl
fi

# The timer trigger list of a laptop's LED, as the kernel shows it: 517
# bytes.
triggers='[none] kbd-scrolllock kbd-numlock kbd-capslock kbd-kanalock kbd-shiftlock'
triggers+=' kbd-altgrlock kbd-ctrllock kbd-altlock kbd-shiftllock kbd-shiftrlock'
triggers+=' kbd-ctrlllock kbd-ctrlrlock AC-online BAT0-charging-or-full BAT0-charging'
triggers+=' BAT0-full BAT0-charging-blink-full-solid rfkill-any rfkill-none'
triggers+=' tpacpi_led_trigger disk-activity disk-read disk-write ide-disk mtd nand-disk'
triggers+=' panic mmc0 timer heartbeat cpu cpu0 cpu1 cpu2 cpu3 default-on transient flash'
triggers+=' torch audio-mute audio-micmute rfkill0 phy0rx phy0tx phy0assoc phy0radio phy0tpt'

# COUNT LEDs in the kernel's form: each a folder of its device, to which
# /sys/class/leds holds a link; one in four a colour LED, the others
# single-colour, every name of at most 16 bytes. Usage: make_tree FOLDER COUNT
make_tree() {
    local i name device
    mkdir -p "$1/leds" "$1/devices"
    for ((i = 0; i < $2; ++i)); do
        if ((i % 4 == 0)); then name="rgb$i:status"; else name="kbd$i::numlock"; fi
        device=$1/devices/$name
        mkdir "$device"
        echo 0 >"$device/brightness"
        echo 255 >"$device/max_brightness"
        echo "$triggers" >"$device/trigger"
        if ((i % 4 == 0)); then
            echo 'red green blue' >"$device/multi_index"
            echo '0 0 0' >"$device/multi_intensity"
        fi
        ln -s "$device" "$1/leds/$name"
    done
}

if [[ -n ${2-} ]]; then
    built="$lightctl"
else
    built="lightctl at $(git rev-parse --short HEAD)$(git diff --quiet HEAD || echo ', with changes')"
fi
echo "$built," \
    "brightnessctl $(dpkg-query -W -f='${Version}' brightnessctl), $pairs pairs," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "| LEDs | Command | Ratio | Lowest | Highest | lightctl µs | brightnessctl µs | Wall ratio |"
echo "|--:|---|--:|--:|--:|--:|--:|--:|"
for count in 4 16 64 256; do
    make_tree "$work/tree$count" "$count"
    with_leds_at_sys_class "$work/tree$count/leds" bash "$0" inside "$count" "$pairs" "$lightctl"
done

echo
echo "| Tool | Command, 4 LEDs | Libraries loaded | System calls |"
echo "|---|---|--:|--:|"
for row in "lightctl:$lightctl --help" "brightnessctl:brightnessctl -h" \
    "lightctl:$lightctl list" "brightnessctl:brightnessctl -l"; do
    # shellcheck disable=SC2086 # the command's words
    with_leds_at_sys_class "$work/tree4/leds" bash "$0" footprint "${row%%:*}" ${row#*:}
done
