#!/usr/bin/env bash
# Installs this machine's light-ffi and light-ffi-dev, and python3-light-ffi,
# into the system with apt, uses them, purges them, and checks that nothing of
# theirs is left:
# - the maintainer script made the group "leds" as a system group;
# - lightctl, with no variable set, lists the LEDs of /sys/class/leds, a
#   folder of fake LEDs mounted there for it alone;
# - a program built with `pkg-config light_ffi` and one with
#   find_package(light_ffi), against the installed files only, switch the
#   fake colour LED, and the installed header states the packages' version;
# - Debian's python3 imports light_ffi and lists the same LEDs;
# - man finds light_ffi(3) by each function's name;
# - after the purge no file or folder of theirs is there and dpkg knows
#   nothing of them; the group stays, as Debian leaves it.
# Whatever the check installed, the packages apt brought with them included,
# and the group if it made it, is removed again when it ends, also when it
# fails part way. Needs root.
#
# usage: check_install.sh PACKAGE_DIR
set -euo pipefail
trap 'echo "FAILED: line $LINENO: $BASH_COMMAND" >&2' ERR
checks=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$(dirname "$checks")")
. "$checks/fake_leds.sh"
. "$checks/../support/leds_at_sys_class.sh"
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture --query DEB_HOST_MULTIARCH)
runtime=$(echo "$(cd "$1" && pwd)"/light-ffi_*_"$arch".deb)
development=$(echo "$(cd "$1" && pwd)"/light-ffi-dev_*_"$arch".deb)
python=$(echo "$(cd "$1" && pwd)"/python3-light-ffi_*_all.deb)
version=$(dpkg-deb --field "$runtime" Version)
# apt-get waits for a lock that another install holds instead of failing.
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"; }

is_installed() { dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null | grep -q -v '^not-installed$'; }
for package in light-ffi light-ffi-dev python3-light-ffi; do
    if is_installed "$package"; then
        echo "$package is installed already: purge it before the check" >&2
        exit 1
    fi
done

# The packages are copied where apt's own user may read them.
work=$(mktemp -d)
chmod 755 "$work"
cp "$runtime" "$development" "$python" "$work/"
runtime=$work/$(basename "$runtime")
development=$work/$(basename "$development")
python=$work/$(basename "$python")

# What apt will install: the three packages and those they need that are
# missing, each removed again at the end.
mapfile -t new_packages < <(apt_get install --simulate "$runtime" "$development" "$python" |
    sed -n 's/^Inst \([^ ]*\) .*/\1/p')
if [ "${#new_packages[@]}" -lt 3 ]; then
    echo "apt would not install the packages:" >&2
    apt_get install --simulate "$runtime" "$development" "$python" >&2
    exit 1
fi
had_group=no
getent group leds >/dev/null && had_group=yes

cleanup() {
    local status=$? installed=() package
    for package in "${new_packages[@]}"; do
        if is_installed "$package"; then installed+=("$package"); fi
    done
    if [ "${#installed[@]}" -ne 0 ]; then
        apt_get purge -y "${installed[@]}" >/dev/null || status=1
    fi
    if [ "$had_group" = no ] && getent group leds >/dev/null; then
        groupdel leds || status=1
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

# Every path in either package, the folders with it, and which of those were
# there before: the purge must take exactly the others away. A link's line
# ends with " -> TARGET", which is left out; a link counts as there even
# where its target is not.
for deb in "$runtime" "$development" "$python"; do
    dpkg-deb --contents "$deb" | sed 's/ -> .*//' | awk '{ print $NF }' |
        sed 's|^\./|/|; s|/$||' | grep -v '^$'
done | sort -u >"$work/paths"
while IFS= read -r path; do
    if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi
done <"$work/paths" >"$work/paths_before"

apt_get install -y "$runtime" "$development" "$python"
is_installed light-ffi && is_installed light-ffi-dev && is_installed python3-light-ffi

gid=$(getent group leds | cut -d: -f3)
if [ "$gid" -ge 1000 ]; then
    echo "the group leds is not a system group: gid $gid" >&2
    exit 1
fi

# The libraries are found where the package put them (the loader may name
# /lib, which is /usr/lib), with no run path. lightctl, which carries the
# library and the host services in itself, loads the C library alone.
ldd "/usr/lib/$multiarch/liblight_ffi.z.so" | grep -E "liblight_service.so => (/usr)?/lib/$multiarch/" >/dev/null
sh "$source_dir/tests/elf/check_c_library_only.sh" readelf /usr/bin/lightctl

leds=$work/leds
make_fake_leds "$leds"
no_variables=(env -u LIGHT_SERVICE_LEDS -u LIGHT_SERVICE_SIMULATED -u LD_LIBRARY_PATH)

echo '$ lightctl list'
listing=$(with_leds_at_sys_class "$leds" "${no_variables[@]}" lightctl list)
echo "$listing"
grep -q 'status:rgb' <<<"$listing" && grep -q 'input0::capslock' <<<"$listing"

# Debian's python3, which the package is for, whatever python3 the PATH finds
# first, with no folder of modules of the caller's.
echo "\$ python3 -c 'import light_ffi; print(light_ffi.lights())'"
listing=$(with_leds_at_sys_class "$leds" "${no_variables[@]}" -u PYTHONPATH -u PYTHONHOME \
    /usr/bin/python3 -c 'import light_ffi; print(light_ffi.lights())')
echo "$listing"
grep -q "name='status:rgb', capabilities=COLOR|BLINK, zones=1" <<<"$listing"
grep -q "name='input0::capslock', capabilities=0, zones=1" <<<"$listing"

# The header states the version of the packages.
header_version=$(printf '#include <light_ffi.h>\nversion LIGHT_FFI_VERSION_MAJOR LIGHT_FFI_VERSION_MINOR LIGHT_FFI_VERSION_PATCH\n' |
    cc -E -P -x c - | sed -n 's/^version \([0-9]*\) \([0-9]*\) \([0-9]*\)$/\1.\2.\3/p')
if [ "$header_version" != "$version" ]; then
    echo "light_ffi.h gives the version '$header_version', the packages $version" >&2
    exit 1
fi

# Built against the system's files alone: no search path, prefix or run path.
env -u PKG_CONFIG_PATH pkg-config --exists --exact-version="$version" light_ffi
# shellcheck disable=SC2046 # pkg-config's flags are meant to be split
cc -std=c11 -Wall -Wextra -Wpedantic -Werror $(env -u PKG_CONFIG_PATH pkg-config --cflags light_ffi) \
    "$source_dir/examples/lights.c" $(env -u PKG_CONFIG_PATH pkg-config --libs light_ffi) \
    -o "$work/lights"
env -u CMAKE_PREFIX_PATH cmake -S "$source_dir/examples/find_package" -B "$work/colour_zones" \
    -G Ninja -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build "$work/colour_zones"

# Each switches the colour LED on and off again: its colour stays in
# multi_intensity, its brightness goes back to 0.
expect_led() {
    local intensity brightness
    intensity=$(cat "$leds/status:rgb/multi_intensity")
    brightness=$(cat "$leds/status:rgb/brightness")
    if [ "$intensity" != "$1" ] || [ "$brightness" != 0 ]; then
        echo "status:rgb shows multi_intensity '$intensity', brightness '$brightness':" \
            "not '$1' and 0" >&2
        exit 1
    fi
}
echo '$ lights'
with_leds_at_sys_class "$leds" "${no_variables[@]}" "$work/lights"
expect_led '255 136 0'
echo '$ colour_zones'
with_leds_at_sys_class "$leds" "${no_variables[@]}" "$work/colour_zones/colour_zones"
expect_led '255 0 0'

# Each function's name leads man to the library's page.
for function in get_light_info turn_on_light turn_on_multi_lights turn_off_light; do
    man 3 "$function" | grep '^LIGHT_FFI(3)' >/dev/null
done

apt_get purge -y python3-light-ffi light-ffi-dev light-ffi
for package in light-ffi light-ffi-dev python3-light-ffi; do
    if is_installed "$package"; then
        echo "dpkg still knows $package after the purge" >&2
        exit 1
    fi
done
while IFS= read -r path; do
    if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi
done <"$work/paths" >"$work/paths_after"
if ! diff -u "$work/paths_before" "$work/paths_after"; then
    echo "the purge left the paths above (+) behind" >&2
    exit 1
fi
if ! getent group leds >/dev/null; then
    echo "the purge took the group leds away" >&2
    exit 1
fi
echo "light-ffi, light-ffi-dev and python3-light-ffi $version installed, used and purged" \
    "without a trace"
