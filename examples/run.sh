#!/usr/bin/env bash
# Installs light_ffi with the host services into a temporary prefix, then
# builds the two C example programs against that prefix alone, one through
# the CMake package and one through pkg-config, and the C++ example through
# both (light_ffi::cxx, pkg-config light_ffi_cxx), and runs them and the
# Python example against it. Then the same for an install whose library folder is
# absolute, outside the prefix, as GNUInstallDirs allows. Exits non-zero on
# the first fault.
set -euo pipefail
examples=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$examples")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
# The programs below switch the simulated device's lights, not the machine's.
export LIGHT_SERVICE_SIMULATED=1

# The README's C example is lights.c, word for word.
awk '/^```c$/ { inside = 1; next } /^```$/ && inside { exit } inside' "$source_dir/README.md" \
    >"$work/readme_example.c"
diff -u "$examples/lights.c" "$work/readme_example.c"
# And its C++ example is lights.cpp.
awk '/^```cpp$/ { inside = 1; next } /^```$/ && inside { exit } inside' "$source_dir/README.md" \
    >"$work/readme_example.cpp"
diff -u "$examples/lights.cpp" "$work/readme_example.cpp"

# Installed into the prefix, the library folder under it as GNUInstallDirs
# gives it; then, from the same build configured again, into a second prefix
# with the library folder elsewhere. The build tree goes then, so that nothing
# below can reach it.
cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DBUILD_TESTING=OFF -DLIGHT_FFI_INSTALL_HOST_SERVICES=ON
cmake --build "$work/build"
cmake --install "$work/build" --prefix "$prefix"
absolute_libdir=$work/elsewhere/lib
cmake "$work/build" -DCMAKE_INSTALL_LIBDIR="$absolute_libdir" >/dev/null
cmake --build "$work/build"
cmake --install "$work/build" --prefix "$work/prefix_absolute_libdir"
rm -rf "$work/build"

# The examples built and run against the install whose library folder is
# LIBDIR, its headers under PREFIX/include.
# Usage: check_install PREFIX LIBDIR
check_install() {
    local prefix=$1 libdir=$2
    echo "== installed into $prefix, the library in $libdir"
    # The host services bring the udev rule for real LEDs with them.
    test -f "$prefix/lib/udev/rules.d/70-light-service-leds.rules"
    # Every run path of the install is absolute or starts at $ORIGIN; the
    # installed lightctl, which carries the library in itself, has none.
    sh "$source_dir/tests/elf/check_run_paths.sh" readelf "$prefix"
    sh "$source_dir/tests/elf/check_run_paths.sh" readelf "$libdir"
    if readelf -d "$prefix/bin/lightctl" | grep -q -E '\((RPATH|RUNPATH)\)'; then
        echo "the installed lightctl has a run path" >&2
        exit 1
    fi

    # Built through pkg-config, as a Makefile would; the rpath lets it run from the
    # prefix without LD_LIBRARY_PATH. The file gives the folders of the install.
    export PKG_CONFIG_PATH=$libdir/pkgconfig
    [ "$(pkg-config --variable=libdir light_ffi)" = "$libdir" ]
    [ "$(pkg-config --variable=includedir light_ffi)" = "$prefix/include" ]
    # shellcheck disable=SC2046 # pkg-config's flags are meant to be split
    "${CC:-cc}" -std=c11 -Wall -Wextra -Wpedantic -Werror $(pkg-config --cflags light_ffi) \
        "$examples/lights.c" $(pkg-config --libs light_ffi) -Wl,-rpath,"$libdir" -o "$work/lights"
    # The C++ API's file gives the same folders, and the library through light_ffi.
    [ "$(pkg-config --variable=includedir light_ffi_cxx)" = "$prefix/include" ]
    # shellcheck disable=SC2046 # as above
    "${CXX:-c++}" -std=c++17 -Wall -Wextra -Wpedantic -Werror $(pkg-config --cflags light_ffi_cxx) \
        "$examples/lights.cpp" $(pkg-config --libs light_ffi_cxx) -Wl,-rpath,"$libdir" \
        -o "$work/lights_cxx"

    # Built through find_package(light_ffi CONFIG), found where CMake looks
    # under the prefix path given: the CMake package is in the library folder.
    rm -rf "$work/colour_zones"
    cmake -S "$examples/find_package" -B "$work/colour_zones" -G Ninja \
        -DCMAKE_PREFIX_PATH="$(dirname "$libdir")" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    cmake --build "$work/colour_zones"

    # Each records the library by its SONAME, the installed file's name, and runs
    # with nothing but the prefix to load from, on the simulated device.
    for program in "$work/lights" "$work/lights_cxx" "$work/colour_zones/colour_zones" \
        "$work/colour_zones/lights_cxx"; do
        readelf -d "$program" | grep -q 'NEEDED.*\[liblight_ffi\.z\.so\]'
        echo "\$ $(basename "$program")"
        env -u LD_LIBRARY_PATH "$program"
    done

    # The Python example loads the installed library through ctypes.
    echo "\$ lights.py"
    env -u LD_LIBRARY_PATH python3 -B "$examples/lights.py" "$libdir/liblight_ffi.z.so"

    # An error inside its callback reaches the caller as itself, and the library
    # sees a failing result, for which it writes its line.
    callback_failure=$(env -u LD_LIBRARY_PATH python3 -B - "$examples" "$libdir/liblight_ffi.z.so" \
        2>&1 <<'PYTHON'
import sys

sys.path.insert(0, sys.argv[1])
import lights


def copy_fails(records, records_size):
    raise RuntimeError("copy failed")


lights.copy_records = copy_fails
try:
    lights.list_lights(lights.load(sys.argv[2]))
except RuntimeError as error:
    print(f"raised: {error}")
PYTHON
    )
    if ! grep -q '^raised: copy failed$' <<<"$callback_failure" ||
        ! grep -q 'alloc_c_mem failed' <<<"$callback_failure"; then
        echo "lights.py: an error in its callback did not fail the listing:" >&2
        echo "$callback_failure" >&2
        exit 1
    fi
}

check_install "$prefix" "$(dirname "$(find "$prefix" -name liblight_ffi.z.so)")"
check_install "$work/prefix_absolute_libdir" "$absolute_libdir"
