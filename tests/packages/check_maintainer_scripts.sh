#!/usr/bin/env bash
# Runs light-ffi's maintainer scripts alone, as dpkg would, with stand-ins for
# getent, addgroup, modprobe and udevadm that record how they were called, in a mount
# namespace whose /run holds udev's control socket only where a case says
# udev runs, with fake LEDs at /sys/class/leds, some of whose attributes the
# rule gave to the group leds, and a group file whose leds is the check's.
# Each case gives the script and its argument, whether the group leds is
# there, whether udev runs and how udevadm ends, the calls it expects, and
# whether the LEDs' attributes are to be the kernel's again or kept as they
# were, and MODPROBE_STATUS how modprobe ends; every case must end with
# status 0, since neither a missing udev nor a failing one, nor a kernel that
# loads no module, may fail the installation. Needs root, for the namespace.
#
# usage: check_maintainer_scripts.sh
set -euo pipefail
checks=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$checks/../../packaging/debian" && pwd)
. "$checks/fake_leds.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The group leds is 4242 here; 4343 is a group of someone else's.
grep -v '^leds:' /etc/group >"$work/group"
echo 'leds:x:4242:' >>"$work/group"

# Every attribute the udev rule hands out, as its loop names them.
rule=$checks/../../service/led_class/70-light-service-leds.rules
read -r -a attributes <<<"$(sed -n 's/.*for a in \([^;]*\); do.*/\1/p' "$rule")"
[[ ${#attributes[@]} -ge 7 ]] || { echo "no attributes read from $rule" >&2; exit 1; }

# The fake LEDs as the rule leaves them, which are not all the rule's: each
# file's path below the folder, group and mode. status:rgb has every
# attribute the rule hands out, as with its timer and then its pattern
# trigger active.
make_leds() {
    local attribute
    rm -rf "$work/leds"
    make_fake_leds "$work/leds"
    for attribute in "${attributes[@]}"; do
        [[ -e $work/leds/status:rgb/$attribute ]] || printf '1\n' >"$work/leds/status:rgb/$attribute"
    done
    chown -R 0:0 "$work/leds"
    chmod 644 "$work/leds"/*/*
    for attribute in "${attributes[@]}" max_brightness; do
        chgrp 4242 "$work/leds/status:rgb/$attribute"
        chmod 664 "$work/leds/status:rgb/$attribute"
    done
    chgrp 4343 "$work/leds/input0::capslock/brightness"
    chmod 664 "$work/leds/input0::capslock/brightness"
}
leds_state() { (cd "$work/leds" && stat -c '%n %g %a' -- */* | sort | paste -s -d ';'); }
make_leds
# shellcheck disable=SC2034 # check reads it by name
kept=$(leds_state)
# The rule's attributes of the group leds back to root's 0644; a
# max_brightness of that group, which is not the rule's, and the brightness
# of another group kept.
restored=$(
    echo 'input0::capslock/brightness 4343 664'
    echo 'input0::capslock/max_brightness 0 644'
    echo 'input0::capslock/trigger 0 644'
    echo 'status:rgb/max_brightness 4242 664'
    echo 'status:rgb/multi_index 0 644'
    for attribute in "${attributes[@]}"; do
        echo "status:rgb/$attribute 0 644"
    done | sort -u
)
restored=$(sort <<<"$restored" | paste -s -d ';')

mkdir "$work/bin"
for command in getent addgroup modprobe udevadm; do
    cat >"$work/bin/$command" <<EOF
#!/bin/sh
echo "$command \$*" >>"$work/calls"
case $command in
getent) [ "\$GROUP_THERE" = yes ] || exit 2 ;;
modprobe) exit "\$MODPROBE_STATUS" ;;
udevadm) exit "\$UDEVADM_STATUS" ;;
esac
EOF
    chmod 755 "$work/bin/$command"
done

failures=0
# Usage: [MODPROBE_STATUS=N] check SCRIPT ARGUMENT GROUP_THERE UDEV_RUNS
#              UDEVADM_STATUS EXPECTED_CALLS restored|kept [EXPECTED_STDERR]
check() {
    local script=$1 argument=$2 group=$3 udev=$4 udevadm=$5 expected=$6 calls status=0
    local leds=${!7} state expected_err=${8-}
    : >"$work/calls"
    make_leds
    # shellcheck disable=SC2016 # expanded by the inner shell
    GROUP_THERE=$group UDEVADM_STATUS=$udevadm MODPROBE_STATUS=${MODPROBE_STATUS:-0} \
        PATH="$work/bin:$PATH" \
        unshare --mount --propagation private sh -c '
            set -e
            mount -t tmpfs tmpfs /run
            if [ ! -d /sys/class/leds ]; then
                mount -t tmpfs tmpfs /sys/class
                mkdir /sys/class/leds
            fi
            mount --bind "$4/leds" /sys/class/leds
            mount --bind "$4/group" /etc/group
            if [ "$1" = yes ]; then
                mkdir /run/udev
                python3 -c "import socket; socket.socket(socket.AF_UNIX).bind(\"/run/udev/control\")"
            fi
            exec sh "$2" "$3"' sh "$udev" "$scripts/$script" "$argument" "$work" \
        2>"$work/stderr" || status=$?
    calls=$(paste -s -d ';' "$work/calls")
    state=$(leds_state)
    if [ "$status" -ne 0 ] || [ "$calls" != "$expected" ] || [ "$state" != "$leds" ] ||
        { [ $# -ge 8 ] && [ "$(cat "$work/stderr")" != "$expected_err" ]; }; then
        echo "FAILED: $script $argument (group there: $group, udev: $udev, udevadm: $udevadm)" \
            "ended $status with the calls '$calls', not 0 with '$expected'," \
            "and left the LEDs' files as '$state', not $7: '$leds'" \
            "${8+and said what follows, not '$expected_err'}" >&2
        cat "$work/stderr" >&2
        failures=$((failures + 1))
    fi
}

reload='udevadm control --reload'
trigger='udevadm trigger --subsystem-match=leds --action=change'
load='modprobe -a ledtrig-timer ledtrig-pattern'
addgroup='addgroup --quiet --system leds'
check postinst configure no no 0 "getent group leds;$addgroup;$load" kept ''
check postinst configure yes no 0 "getent group leds;$load" kept
check postinst configure no yes 0 "getent group leds;$addgroup;$load;$reload;$trigger" kept
check postinst configure yes yes 1 "getent group leds;$load;$reload;$trigger" kept
# A kernel that loads no module, as in a container: one line, and on.
MODPROBE_STATUS=1 check postinst configure yes yes 0 "getent group leds;$load;$reload;$trigger" kept \
    'light-ffi: ledtrig-timer and ledtrig-pattern not loaded now; they load at the next boot'
check postinst abort-upgrade no yes 0 '' kept
check postrm remove yes yes 0 "$reload" restored
check postrm remove yes yes 1 "$reload" restored
check postrm remove yes no 0 '' restored
check postrm purge yes yes 0 '' kept
check postrm upgrade yes yes 0 '' kept

if [ "$failures" -ne 0 ]; then
    echo "$failures cases of the maintainer scripts failed" >&2
    exit 1
fi
echo "the maintainer scripts make the group when it is missing, ask udev only where it runs," \
    "and give the LEDs' attributes back on removal"
