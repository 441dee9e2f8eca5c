#!/bin/sh
# The package as a user installs it, from a project outside the tree: packed
# with npm pack and installed from the tarball with its dependencies, as the
# README says, then used from CommonJS, from an ES module and from
# TypeScript compiled with tsc --strict and no @types/node, on the simulated
# device. npm and tsc run on this machine; NODE, when given, runs the
# programs (a node for another architecture). npm takes koffi from its cache
# when it has it there, as after npm ci in the package's folder, which also
# brings the tsc that this uses.
#
# Usage: check.sh LIBRARY [NODE]
set -eu
library=$1
node=${2:-node}
here=$(cd "$(dirname "$0")" && pwd)
package=$(cd "$here/../.." && pwd)
tsc=$package/node_modules/typescript/bin/tsc

for tool in npm node; do
    if ! command -v "$tool" >/dev/null; then
        echo "check.sh: no $tool: sudo apt-get install $tool"
        exit 77
    fi
done
if [ ! -e "$tsc" ]; then
    echo "check.sh: no TypeScript in $package/node_modules: run npm ci there"
    exit 77
fi

project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT
cd "$project"
echo '{"name": "uses-light-ffi", "version": "1.0.0", "private": true}' >package.json
npm pack --silent "$package" >/dev/null
npm install --prefer-offline --no-audit --no-fund --silent ./light-ffi-*.tgz
if [ -L node_modules/light-ffi ] || [ -e node_modules/@types/node ]; then
    echo "check.sh: light-ffi is a link, or @types/node is there" >&2
    exit 1
fi
cp "$here/uses_light_ffi.cjs" "$here/uses_light_ffi.mjs" "$here/uses_light_ffi.ts" .
node "$tsc" --strict --module nodenext --moduleResolution nodenext --target es2022 uses_light_ffi.ts

export LIGHT_SERVICE_SIMULATED=1 NIVLO_OUTPUT=none LD_LIBRARY_PATH="$(dirname "$library")"
unset LIGHT_SERVICE_LEDS NIVLO_PRIVATE_SWITCH NIVLO_DEBUG
for program in uses_light_ffi.cjs uses_light_ffi.mjs uses_light_ffi.js; do
    "$node" "$program"
done >output
cat >expected <<'END'
cjs power notification keyboard-backlit rear-camera-flas
cjs LightError NO_SUCH_LIGHT turn_off_light
cjs promises 4
esm 4 power
esm true NO_SUCH_LIGHT
ts power 5 1 NO_SUCH_LIGHT turn_off_light
END
diff -u expected output
echo "check.sh: installed from the tarball, used from CommonJS, ESM and TypeScript"
