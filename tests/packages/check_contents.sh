#!/bin/sh
# Checks the two Debian packages of one architecture, and the Python binding's
# package for every architecture made beside them, as files, installing
# nothing: lintian finds no error in any; their control fields name the
# architecture, the version and the dependencies; every file lies under /usr,
# the libraries in the architecture's multiarch folder; and every ELF file is
# built for the architecture and carries no run path, since the loader finds
# the libraries in that folder anyway.
#
# usage: check_contents.sh PACKAGE_DIR ARCH   (ARCH as Debian names it: amd64, arm64)
set -eu
package_dir=$1
arch=$2
multiarch=$(dpkg-architecture --host-arch "$arch" --query DEB_HOST_MULTIARCH)
case $arch in
amd64) machine='Advanced Micro Devices X86-64' ;;
arm64) machine=AArch64 ;;
*)
    echo "no ELF machine known for $arch" >&2
    exit 1
    ;;
esac

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The one package of each name for the architecture, or for ARCH.
# Usage: only_package NAME [ARCH]
only_package() {
    set -- "$package_dir/$1"_*_"${2:-$arch}".deb
    if [ "$#" -ne 1 ] || [ ! -f "$1" ]; then
        echo "not one package $(basename "$1") in $package_dir" >&2
        exit 1
    fi
    echo "$1"
}
runtime=$(only_package light-ffi)
development=$(only_package light-ffi-dev)
python=$(only_package python3-light-ffi all)
version=$(dpkg-deb --field "$runtime" Version)

for deb in "$runtime" "$development" "$python"; do
    name=$(basename "$deb")
    # Errors fail the check; warnings are printed, and docs/install.md lists them.
    lintian --fail-on error "$deb" || fail "lintian found errors in $name"

    deb_arch=${name##*_}
    deb_arch=${deb_arch%.deb}
    [ "$(dpkg-deb --field "$deb" Architecture)" = "$deb_arch" ] || fail "$name: not for $deb_arch"
    [ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "$name: not version $version"

    # A link's line ends with " -> TARGET", which is left out.
    dpkg-deb --contents "$deb" | sed 's/ -> .*//' | awk '{ print $NF }' | sed 's|^\./|/|' \
        >"$work/$name.paths"
    outside=$(grep -v -e '^/usr/' -e '^/$' "$work/$name.paths" || true)
    [ -z "$outside" ] || fail "$name: files outside /usr:" "$(echo "$outside" | tr "\n" " ")"
    grep -q "^/usr/share/doc/${name%%_*}/copyright$" "$work/$name.paths" ||
        fail "$name: no copyright file"

    mkdir "$work/$name"
    dpkg-deb --extract "$deb" "$work/$name"
    find "$work/$name" -type f | sort >"$work/files"
    while IFS= read -r file; do
        [ "$(od -An -tx1 -N4 "$file" | tr -d ' \n')" = 7f454c46 ] || continue
        path=${file#"$work/$name"}
        failures_before=$failures
        case $path in
        /usr/bin/* | "/usr/lib/$multiarch/"*) ;;
        *) fail "$name: the ELF file $path is neither in /usr/bin nor in /usr/lib/$multiarch" ;;
        esac
        readelf --file-header "$file" | grep -q "Machine: *$machine\$" ||
            fail "$name: $path is not built for $machine"
        ! readelf --dynamic "$file" | grep -q -E '\((RPATH|RUNPATH)\)' ||
            fail "$name: $path carries a run path"
        [ "$failures" -ne "$failures_before" ] || echo "$path: $machine, no run path"
    done <"$work/files"
done

# What each package holds at the least, and how they depend: the library's
# dependencies read from its binaries, the development files on exactly this
# version of the library.
for path in "/usr/lib/$multiarch/liblight_ffi.z.so" "/usr/lib/$multiarch/liblight_service.so" \
    "/usr/lib/$multiarch/libnivlo.so" /usr/bin/lightctl /usr/lib/udev/rules.d/70-light-service-leds.rules \
    /usr/share/man/man1/lightctl.1.gz /usr/share/man/man3/light_ffi.3.gz \
    /usr/share/bash-completion/completions/lightctl /usr/share/doc/light-ffi/changelog.gz \
    /usr/lib/modules-load.d/light-ffi.conf; do
    grep -q -x "$path" "$work/$(basename "$runtime").paths" || fail "light-ffi lacks $path"
done
# The kernel's LED triggers that blinking and breathing need, loaded at boot.
runtime_root=$work/$(basename "$runtime")
for module in ledtrig-timer ledtrig-pattern; do
    grep -q -x "$module" "$runtime_root/usr/lib/modules-load.d/light-ffi.conf" ||
        fail "light-ffi's modules-load.d file does not name $module"
done
# Each function's name in section 3 is a link to light_ffi(3), as
# dh_installman makes a page that only sources another.
for function in get_light_info turn_on_light turn_on_multi_lights turn_off_light; do
    link=$runtime_root/usr/share/man/man3/$function.3.gz
    [ -L "$link" ] && [ "$(readlink "$link")" = light_ffi.3.gz ] ||
        fail "light-ffi's $function(3) is no link to light_ffi.3.gz"
done
for path in /usr/include/light_ffi.h /usr/include/light_service.h /usr/include/light_service.hpp \
    /usr/include/nivlo_log.h /usr/include/light_ffi.hpp \
    "/usr/lib/$multiarch/cmake/light_ffi/light_ffiConfig.cmake" \
    "/usr/lib/$multiarch/cmake/light_ffi/light_ffi_cxx.cmake" \
    "/usr/lib/$multiarch/pkgconfig/light_ffi.pc" "/usr/lib/$multiarch/pkgconfig/light_ffi_cxx.pc"; do
    grep -q -x "$path" "$work/$(basename "$development").paths" || fail "light-ffi-dev lacks $path"
done
depends=$(dpkg-deb --field "$runtime" Depends)
for dependency in 'libc6 (>= ' 'libstdc++6 (>= ' adduser; do
    case ", $depends" in
    *", $dependency"*) ;;
    *) fail "light-ffi does not depend on $dependency...: $depends" ;;
    esac
done
# libsystemd, which the light service loads at run time for logind, is no
# dependency: only recommended.
case "$depends" in
*libsystemd*) fail "light-ffi depends on libsystemd: $depends" ;;
esac
[ "$(dpkg-deb --field "$runtime" Recommends)" = libsystemd0 ] ||
    fail "light-ffi does not recommend libsystemd0 alone"
[ "$(dpkg-deb --field "$development" Depends)" = "light-ffi (= $version)" ] ||
    fail "light-ffi-dev does not depend on light-ffi (= $version) alone"

# The binding's modules where Debian's python3 finds them, without the byte
# code that its maintainer scripts make and remove, on this version of the
# library and on Python.
python_paths=$work/$(basename "$python").paths
for module in __init__.py _calls.py _errors.py _light.py _native.py py.typed; do
    grep -q -x "/usr/lib/python3/dist-packages/light_ffi/$module" "$python_paths" ||
        fail "python3-light-ffi lacks light_ffi/$module"
done
! grep -q -e __pycache__ -e '\.pyc$' "$python_paths" || fail "python3-light-ffi holds byte code"
# Its dist-info, which Debian's python3 reads as the module's own version and
# the package's.
grep -q -x "/usr/lib/python3/dist-packages/light_ffi-$version.dist-info/METADATA" "$python_paths" ||
    fail "python3-light-ffi lacks light_ffi-$version.dist-info/METADATA"
installed=$(PYTHONPATH="$work/$(basename "$python")/usr/lib/python3/dist-packages" /usr/bin/python3 -B -s -c \
    'import importlib.metadata, light_ffi; print(importlib.metadata.version("light_ffi"), light_ffi.__version__)' 2>&1) ||
    true
[ "$installed" = "$version $version" ] ||
    fail "python3-light-ffi's metadata and module give the versions '$installed', not $version"
[ "$(dpkg-deb --field "$python" Depends)" = "light-ffi (= $version), python3:any" ] ||
    fail "python3-light-ffi does not depend on light-ffi (= $version) and python3:any alone"

if [ "$failures" -ne 0 ]; then
    echo "$failures checks of the $arch packages failed" >&2
    exit 1
fi
echo "light-ffi and light-ffi-dev $version for $arch, python3-light-ffi for all: no lintian error," \
    "every file in place"
