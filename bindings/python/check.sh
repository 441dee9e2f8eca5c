#!/usr/bin/env bash
# The package as pip installs it, against a built library that the system's
# loader finds: installed with pip, without build isolation, from a copy of
# this folder into a folder of its own; then the README's example run as
# written on the simulated device and type-checked with mypy --strict, and the
# tests run against the installed package. Exits non-zero on the first fault.
#
# usage: check.sh BUILD_DIR   (a native build, such as build/default)
# PYTHON names the interpreter whose pip and setuptools build the package
# (python3 on the PATH when unset).
set -euo pipefail
python=${PYTHON:-python3}
binding=$(cd "$(dirname "$0")" && pwd)
library_dir=$(cd "$1/ffi" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# pip builds in the folder it is given, so it is given a copy.
cp -r "$binding" "$work/source"
"$python" -m pip install --quiet --root-user-action=ignore --no-build-isolation --no-deps \
    --target "$work/site" "$work/source"
test -f "$work/site/light_ffi/py.typed"

# Nothing of the source tree is on the path, and the loader finds the library
# by its name alone.
export PYTHONPATH=$work/site LD_LIBRARY_PATH=$library_dir
awk '/^```python$/ { inside = 1; next } /^```$/ && inside { exit } inside' "$binding/README.md" \
    >"$work/readme_example.py"
echo '$ python3 readme_example.py'
output=$(env -u LIGHT_SERVICE_LEDS LIGHT_SERVICE_SIMULATED=1 NIVLO_OUTPUT=none \
    "$python" -B "$work/readme_example.py")
echo "$output"
grep -q "^Light(id=2, name='notification', capabilities=COLOR|BLINK, zones=3)$" <<<"$output"
grep -q '^refused: turn_on_multi_lights failed with status 3' <<<"$output"
(cd "$work" && MYPYPATH=$work/site mypy --strict --cache-dir="$work/mypy" readme_example.py)

cd "$binding/tests"
for module in test_simulated_device test_led_folder; do
    echo "\$ python3 -m unittest $module (installed)"
    env -u LIGHT_FFI_LIBRARY "$python" -B -m unittest "$module"
done
