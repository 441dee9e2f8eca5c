#!/usr/bin/env bash
# Prints the system calls per call of each LED class operation over the fake
# folder of 64 LEDs, by name, as strace counts them: the driver runs once
# with CALLS calls and once with none, and the difference is divided by
# CALLS, so that setting up the folder is left out. A switch is counted from
# no trigger active, and again from an active one that it must end (the
# driver makes it active before each call, in both runs). Exits 1 if a call
# makes more system calls than its target, or opens more files than its
# plan needs: the folder, then 3 files per LED for the list, a group among
# them; for a switch the LED's directory, which it locks, max_brightness,
# multi_index and trigger, read, on a multicolour LED multi_max_intensity
# too, and then the files it writes. A group of three single-colour LEDs
# opens at most three times what one single-colour LED's plan for the call
# needs.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/default
calls=1000
cmake --preset default >/dev/null
cmake --build "$build" --target led_class_syscall_driver >/dev/null
driver="$build/bench/led_class/led_class_syscall_driver"

counts() {  # operation calls [triggered] -> "name count" lines, sorted
    local out
    out=$(mktemp)
    strace -f -c -U name,calls -o "$out" "$driver" "$@"
    awk 'NR > 2 && $1 !~ /^-/ && $1 != "total" { print $1, $2 }' "$out" | sort
    rm -f "$out"
}

missed=0
# Operation, whether a trigger is active (idle: none is; triggered: one is),
# the most system calls it may make, and the files it opens: the folder,
# each LED's directory, the reads, then the writes (trigger <- none where one
# is active; multi_intensity; brightness; for blinking trigger <- timer and
# the delays, for fading trigger <- pattern, pattern and repeat).
for target in \
    "list idle 696 $((1 + 3 * 64))" \
    "single idle 22 $((1 + 1 + 3 + 1))" \
    "single triggered 26 $((1 + 1 + 3 + 2))" \
    "off idle 21 $((1 + 1 + 2 + 1))" \
    "off triggered 25 $((1 + 1 + 2 + 2))" \
    "multi idle 30 $((1 + 1 + 4 + 2))" \
    "multi triggered 34 $((1 + 1 + 4 + 3))" \
    "blink idle 42 $((1 + 1 + 4 + 5))" \
    "blink triggered 46 $((1 + 1 + 4 + 6))" \
    "breathe idle 42 $((1 + 1 + 4 + 5))" \
    "breathe triggered 46 $((1 + 1 + 4 + 6))" \
    "group idle 60 $((1 + 3 * (1 + 3 + 1)))" \
    "group triggered 72 $((1 + 3 * (1 + 3 + 2)))" \
    "group-blink idle 97 $((1 + 3 * (1 + 3 + 4)))" \
    "group-blink triggered 109 $((1 + 3 * (1 + 3 + 5)))" \
    "group-breathe idle 97 $((1 + 3 * (1 + 3 + 4)))" \
    "group-breathe triggered 109 $((1 + 3 * (1 + 3 + 5)))"; do
    read -r operation state most_calls most <<<"$target"
    mode=()
    [[ $state == triggered ]] && mode=(triggered)
    baseline=none
    [[ $operation == group* ]] && baseline=none-group
    echo "== $operation, $state: system calls per call"
    join -a 1 -e 0 -o 0,1.2,2.2 <(counts "$operation" "$calls" "${mode[@]}") \
        <(counts "$baseline" "$calls" "${mode[@]}") |
        awk -v calls="$calls" -v most="$most" -v most_calls="$most_calls" '
            { per = ($2 - $3) / calls }
            per >= 0.005 { printf "%-12s %8.2f\n", $1, per; total += per }
            $1 == "openat" { opens = per }
            END {
                printf "%-12s %8.2f\n", "total", total
                met = total <= most_calls + 0.005
                printf "target: system calls <= %d: %s (%.2f)\n", most_calls, met ? "yes" : "NO", total
                printf "target: openat <= %d: %s (%.2f)\n", most, opens <= most ? "yes" : "NO", opens
                exit met && opens <= most ? 0 : 1
            }' || missed=1
done
exit "$missed"
