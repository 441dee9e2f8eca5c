#!/bin/sh
# lightctl on the kernel's LEDs: the list shows them, and a light switched by
# its name blinks as asked.
set -u
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

listed=$(lightctl list) || fail "lightctl list exited $?"
echo "$listed"
for led in input0::capslock input0::numlock; do
    echo "$listed" | grep -q " $led\$" || fail "lightctl list does not show $led"
done

led=/sys/class/leds/input0::numlock
lightctl on input0::numlock --blink 200 800 || fail "lightctl on input0::numlock exited $?"
grep -q '\[timer\]' "$led/trigger" || fail "input0::numlock's trigger is not timer"
[ "$(cat "$led/delay_on" 2>&1)" = 200 ] || fail "delay_on is $(cat "$led/delay_on" 2>&1)"
[ "$(cat "$led/delay_off" 2>&1)" = 800 ] || fail "delay_off is $(cat "$led/delay_off" 2>&1)"
lightctl off input0::numlock || fail "lightctl off input0::numlock exited $?"
[ "$(cat "$led/brightness")" = 0 ] || fail "input0::numlock is still on"
exit $failed
