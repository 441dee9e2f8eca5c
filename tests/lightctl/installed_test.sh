#!/usr/bin/env bash
# lightctl as a user of a Linux machine meets it: built and installed as the
# default install has it, without the host services' libraries, into a fresh
# prefix, then run from there with no variable set, in a private mount
# namespace whose /sys/class/leds is a fake LED folder, also setuid and with
# a file capability, and then with no /sys/class/leds. Its manual pages and
# its completion are checked as installed, and the former name of the option
# that installs the host services is still taken. Needs root, for the
# namespace and the privileges; exits non-zero on the first fault.
#
# usage: installed_test.sh
set -euo pipefail

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# The checks, run inside the namespace: installed_test.sh inside PREFIX.
if [[ ${1-} == inside ]]; then
    prefix=$2
    leds=/sys/class/leds
    # Runs the installed lightctl as a user would, with nothing set.
    run() {
        env -u LIGHT_SERVICE_LEDS -u LIGHT_SERVICE_SIMULATED -u LD_LIBRARY_PATH \
            "$prefix/bin/lightctl" "$@"
    }
    listing=$(run list) || fail "lightctl list exits $?"
    for shown in input2:rgb:indic tpacpi::kbd_back 'say "hi"' 'back\\slash' 'ctl\x01\x1F' \
        'caf\xC3\xA9' '\xFF\xFE-raw'; do
        grep -qF "  $shown" <<<"$listing" || fail "lightctl list shows no '$shown': $listing"
    done

    # A 20-byte kernel name, as typed.
    run on input2:rgb:indicator >/dev/null || fail "lightctl on input2:rgb:indicator exits $?"
    [[ $(<"$leds/input2:rgb:indicator/brightness") == 255 ]] ||
        fail "lightctl on input2:rgb:indicator left brightness at" \
            "$(<"$leds/input2:rgb:indicator/brightness")"

    # The JSON listing: one line, which Python's json module reads back as the
    # names that list shows, in its order.
    json=$(run list --json) || fail "lightctl list --json exits $?"
    [[ $(wc -l <<<"$json") -eq 1 ]] || fail "lightctl list --json is not one line: $json"
    python3 -c '
import json, sys
lights = json.loads(sys.argv[1])
names = [light["name"] for light in lights]
expected = sorted(["input2:rgb:indic", "tpacpi::kbd_back", "say \"hi\"", "back\\\\slash",
                   "ctl\\x01\\x1F", "caf\\xC3\\xA9", "\\xFF\\xFE-raw"])
assert sorted(names) == expected, names
assert all(set(light) == {"id", "name", "capabilities", "zones"} for light in lights), lights
cut = {"input2:rgb:indic", "tpacpi::kbd_back"}
assert all(light["capabilities"] == (["name_cut"] if light["name"] in cut else [])
           and light["zones"] == 1 for light in lights), lights
' "$json" || fail "lightctl list --json: $json"

    # The installed completion offers the LEDs' names.
    completed=$(PATH=$prefix/bin:$PATH bash -c '
        . "$1"
        COMP_LINE="lightctl off tp" COMP_POINT=15 _lightctl
        echo "${COMPREPLY[*]}"' completion "$prefix/share/bash-completion/completions/lightctl")
    [[ $completed == "tpacpi::kbd_back" ]] || fail "the completion offers '$completed'"

    # Privileged, it starts all the same: the loader then ignores a run path
    # relative to the program's place, and lightctl needs none. Run by nobody,
    # setuid root, then with a file capability.
    privileged() {
        env -u LIGHT_SERVICE_LEDS -u LIGHT_SERVICE_SIMULATED -u LD_LIBRARY_PATH \
            setpriv --reuid=nobody --regid=nogroup --clear-groups "$prefix/bin/lightctl" "$@"
    }
    chmod 4755 "$prefix/bin/lightctl"
    listing=$(privileged list) || fail "a setuid lightctl exits $?"
    grep -qF '  tpacpi::kbd_back' <<<"$listing" || fail "a setuid lightctl lists: $listing"
    chmod 755 "$prefix/bin/lightctl"
    setcap cap_dac_override+ep "$prefix/bin/lightctl"
    listing=$(privileged list) || fail "lightctl with a file capability exits $?"
    grep -qF '  tpacpi::kbd_back' <<<"$listing" || fail "lightctl with a file capability lists: $listing"
    setcap -r "$prefix/bin/lightctl"

    # A machine without /sys/class/leds has no lights.
    mount -t tmpfs empty /sys/class
    listing=$(run list 2>"$prefix/errors") || fail "lightctl list without $leds exits $?"
    [[ $listing == "ID          CAPABILITIES         ZONES  NAME" ]] ||
        fail "lightctl list without $leds: $listing"
    [[ $(<"$prefix/errors") == "lightctl: the light service lists no lights (from the LED folder $leds)" ]] ||
        fail "lightctl list without $leds says: $(<"$prefix/errors")"
    # An empty LIGHT_SERVICE_LEDS is no folder: the service reads
    # /sys/class/leds, and lightctl names it.
    env -u LIGHT_SERVICE_SIMULATED -u LD_LIBRARY_PATH LIGHT_SERVICE_LEDS= "$prefix/bin/lightctl" list \
        >/dev/null 2>"$prefix/errors" || fail "lightctl list with LIGHT_SERVICE_LEDS empty exits $?"
    [[ $(<"$prefix/errors") == "lightctl: the light service lists no lights (from the LED folder $leds)" ]] ||
        fail "lightctl list with LIGHT_SERVICE_LEDS empty says: $(<"$prefix/errors")"
    status=0
    run off 2168175787 >/dev/null || status=$?
    [[ $status -eq 1 ]] || fail "lightctl off without $leds exits $status"
    echo "the installed lightctl lists and switches the machine's LEDs"
    exit 0
fi

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The privileged lightctl runs as nobody, who must reach it.
chmod 755 "$work"
prefix=$work/prefix

cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$work/build" >/dev/null
cmake --install "$work/build" --prefix "$prefix" >/dev/null
installed_services=$(find "$prefix" -name 'liblight_service.so*' -o -name 'libnivlo.so*')
[[ -z $installed_services ]] || fail "the default install puts in $installed_services"

# The option's former name still installs the host services, and says that
# it is deprecated.
configured=$(cmake "$work/build" -DLIGHT_FFI_INSTALL_STAND_INS=ON 2>&1)
grep -q 'LIGHT_FFI_INSTALL_STAND_INS is deprecated' <<<"$configured" ||
    fail "LIGHT_FFI_INSTALL_STAND_INS is taken without a word: $configured"
cmake --install "$work/build" --prefix "$work/with_services" >/dev/null
[[ -n $(find "$work/with_services" -name liblight_service.so) ]] ||
    fail "LIGHT_FFI_INSTALL_STAND_INS=ON installs no light service"
# With the host services come the kernel's trigger modules for the machine to
# load at boot.
[[ $(grep -v '^#' "$work/with_services/lib/modules-load.d/light-ffi.conf") == $'ledtrig-timer\nledtrig-pattern' ]] ||
    fail "the host services' install names no trigger modules to load"
rm -rf "$work/build"

# Both manual pages show under man, from where they are installed; and man
# finds them through MANPATH by their names, each of the four functions'
# leading to light_ffi(3).
for page in man1/lightctl.1:LIGHTCTL man3/light_ffi.3:LIGHT_FFI; do
    shown=$(man -l "$prefix/share/man/${page%%:*}" 2>&1)
    grep -q "^${page##*:}(" <<<"$shown" || fail "man -l shows no ${page%%:*}: $shown"
done
for page in 1:lightctl:LIGHTCTL 3:light_ffi:LIGHT_FFI 3:get_light_info:LIGHT_FFI \
    3:turn_on_light:LIGHT_FFI 3:turn_on_multi_lights:LIGHT_FFI 3:turn_off_light:LIGHT_FFI; do
    IFS=: read -r section name title <<<"$page"
    shown=$(MANPATH=$prefix/share/man: man "$section" "$name" 2>&1)
    grep -q "^$title($section)" <<<"$shown" || fail "man $section $name shows: $shown"
done

# Names the kernel could give: longer than 16 bytes, and holding quotes,
# backslashes, control bytes, UTF-8 and bytes that are not UTF-8.
names=("input2:rgb:indicator" "tpacpi::kbd_backlight" 'say "hi"' 'back\slash'
    $'ctl\x01\x1f' $'caf\xc3\xa9' $'\xff\xfe-raw')
for name in "${names[@]}"; do
    mkdir -p "$work/leds/$name"
    echo 0 >"$work/leds/$name/brightness"
    echo 255 >"$work/leds/$name/max_brightness"
done

. "$source_dir/tests/support/leds_at_sys_class.sh"
with_leds_at_sys_class "$work/leds" bash "$0" inside "$prefix"
