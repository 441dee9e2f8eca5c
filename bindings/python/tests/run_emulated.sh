#!/usr/bin/env bash
# Runs the Python binding's tests on 64-bit Arm under QEMU's user-mode
# emulation, over the library of a cross-build (the aarch64 preset's): with
# Debian's arm64 Python, unpacked into the build folder the first time, and
# the C library of the cross toolchain's sysroot, as the build's own tests
# run.
#
# usage: run_emulated.sh BUILD_DIR
set -euo pipefail
tests=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$tests/../../.." && pwd)
build=$(cd "$1" && pwd)
sysroot=/usr/aarch64-linux-gnu
python=$build/python-arm64
. "$source_dir/cmake/debian_packages.sh"

if [ ! -x "$python/usr/bin/python3.11" ]; then
    # What the tests import: the interpreter, its standard library, and
    # ctypes' libffi. The first time, apt is given arm64, which needs root.
    add_architecture arm64
    unpack_packages "$python.partial" python3.11-minimal:arm64 libpython3.11-minimal:arm64 \
        libpython3.11-stdlib:arm64 libffi8:arm64 zlib1g:arm64 libexpat1:arm64
    mv "$python.partial" "$python"
fi

# The unpacked libraries first, then the sysroot's, ahead of the machine's own
# arm64 C library where one is installed (see cmake/aarch64-linux-gnu.cmake).
emulated=(qemu-aarch64 -L "$sysroot"
    -E "LD_LIBRARY_PATH=$python/lib/aarch64-linux-gnu:$python/usr/lib/aarch64-linux-gnu:$sysroot/lib"
    -E "PYTHONHOME=$python/usr" -E "PYTHONPATH=$tests/.."
    -E "LIGHT_FFI_LIBRARY=$build/ffi/liblight_ffi.z.so")
cd "$tests"
for module in test_simulated_device test_led_folder; do
    echo "\$ python3 -m unittest $module (aarch64)"
    "${emulated[@]}" "$python/usr/bin/python3.11" -B -m unittest "$module"
done
