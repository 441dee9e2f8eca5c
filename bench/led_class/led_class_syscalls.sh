#!/usr/bin/env bash
# Prints the system calls per call of each LED class operation over the fake
# folder of 64 LEDs, by name, as strace counts them: the driver runs once
# with no call and once with CALLS calls, and the difference is divided by
# CALLS, so that setting up the folder is left out. Exits 1 if a call opens
# more than its target: the folder, then at most 3 files per LED for the
# list, groups included, and at most 6 files for a steady switch; blinking a
# multicolour LED, which needs more, is held to what it opens now, 9. A group
# of three LEDs opens at most three times what one LED's call is held to.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/default
calls=1000
cmake --preset default >/dev/null
cmake --build "$build" --target led_class_syscall_driver >/dev/null
driver="$build/bench/led_class/led_class_syscall_driver"

counts() {  # operation calls -> "name count" lines, sorted
    local out
    out=$(mktemp)
    strace -f -c -U name,calls -o "$out" "$driver" "$1" "$2"
    awk 'NR > 2 && $1 !~ /^-/ && $1 != "total" { print $1, $2 }' "$out" | sort
    rm -f "$out"
}

missed=0
# Blinking reads the trigger list and writes three more values: it has no
# target of six, and is shown for what it costs.
for target in "list $((1 + 3 * 64))" "single 7" "multi 7" "group $((1 + 3 * 6))" \
    "blink $((1 + 9))" "group-blink $((1 + 3 * 9))"; do
    read -r operation most <<<"$target"
    echo "== $operation: system calls per call"
    join -a 1 -e 0 -o 0,1.2,2.2 <(counts "$operation" "$calls") <(counts "$operation" 0) |
        awk -v calls="$calls" -v most="$most" '
            { per = ($2 - $3) / calls }
            per >= 0.005 { printf "%-12s %8.2f\n", $1, per; total += per }
            $1 == "openat" { opens = per }
            END {
                printf "%-12s %8.2f\n", "total", total
                verdict = opens <= most ? "yes" : "NO"
                printf "target: openat <= %d: %s (%.2f)\n", most, verdict, opens
                exit opens <= most ? 0 : 1
            }' || missed=1
done
exit "$missed"
