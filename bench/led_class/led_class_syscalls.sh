#!/usr/bin/env bash
# Prints the system calls per call of each LED class operation over the fake
# folder of 64 LEDs, by name, as strace counts them: the driver runs once
# with no call and once with CALLS calls, and the difference is divided by
# CALLS, so that setting up the folder is left out.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/default
calls=1000
cmake --preset default >/dev/null
cmake --build "$build" --target led_class_syscall_driver >/dev/null
driver="$build/bench/led_class/led_class_syscall_driver"

counts() {  # operation calls -> "name count" lines
    local out
    out=$(mktemp)
    strace -f -c -U name,calls -o "$out" "$driver" "$1" "$2"
    awk 'NR > 2 && $1 !~ /^-/ && $1 != "total" { print $1, $2 }' "$out"
    rm -f "$out"
}

for operation in list single multi; do
    echo "== $operation: system calls per call"
    join -a 1 -e 0 -o 0,1.2,2.2 <(counts "$operation" "$calls" | sort) \
        <(counts "$operation" 0 | sort) |
        awk -v calls="$calls" '{ per = ($2 - $3) / calls; if (per > 0) { printf "%-12s %8.2f\n", $1, per; total += per } }
            END { printf "%-12s %8.2f\n", "total", total }'
done
