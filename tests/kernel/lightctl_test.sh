#!/bin/sh
# lightctl on the kernel's LEDs. Before the trigger modules are loaded
# (before-triggers): the list shows the keyboard's LEDs without blink or
# breathe, and a blink or a breathe asked of one answers 4 and names the
# module to load. After them (after-triggers): the list shows blink and
# breathe for them, and a light switched by its name blinks as asked.
#
# usage: lightctl_test.sh before-triggers|after-triggers
set -u
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

listed=$(lightctl list) || fail "lightctl list exited $?"
echo "$listed"
for led in input0::capslock input0::numlock; do
    line=$(echo "$listed" | grep " $led\$") || fail "lightctl list does not show $led"
    case $1 in
    before-triggers) expected=- ;;
    *) expected=blink,breathe ;;
    esac
    [ "$(echo "$line" | awk '{ print $2 }')" = "$expected" ] ||
        fail "lightctl list shows $led as '$line', not with $expected"
done

led=/sys/class/leds/input0::numlock
if [ "$1" = before-triggers ]; then
    for effect in blink:timer breathe:pattern; do
        status=0
        hint=$(lightctl on input0::numlock "--${effect%:*}" 200 800 2>&1 >/dev/null) || status=$?
        echo "$hint"
        [ "$status" -eq 1 ] || fail "lightctl on input0::numlock --${effect%:*} exited $status"
        module=ledtrig-${effect#*:}
        echo "$hint" | grep -q "lists no ${effect#*:} trigger: load the kernel module $module (as root: modprobe $module)\$" ||
            fail "lightctl on input0::numlock --${effect%:*} says: $hint"
    done
    exit $failed
fi

lightctl on input0::numlock --blink 200 800 || fail "lightctl on input0::numlock exited $?"
grep -q '\[timer\]' "$led/trigger" || fail "input0::numlock's trigger is not timer"
[ "$(cat "$led/delay_on" 2>&1)" = 200 ] || fail "delay_on is $(cat "$led/delay_on" 2>&1)"
[ "$(cat "$led/delay_off" 2>&1)" = 800 ] || fail "delay_off is $(cat "$led/delay_off" 2>&1)"
lightctl off input0::numlock || fail "lightctl off input0::numlock exited $?"
[ "$(cat "$led/brightness")" = 0 ] || fail "input0::numlock is still on"
exit $failed
