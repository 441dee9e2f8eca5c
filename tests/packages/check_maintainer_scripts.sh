#!/usr/bin/env bash
# Runs light-ffi's maintainer scripts alone, as dpkg would, with stand-ins for
# getent, addgroup and udevadm that record how they were called, in a mount
# namespace whose /run holds udev's control socket only where a case says
# udev runs. Each case gives the script and its argument, whether the group
# leds is there, whether udev runs and how udevadm ends, and the calls it
# expects; every case must end with status 0, since neither a missing udev
# nor a failing one may fail the installation. Needs root, for the namespace.
#
# usage: check_maintainer_scripts.sh
set -euo pipefail
scripts=$(cd "$(dirname "$0")/../../packaging/debian" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/bin"
for command in getent addgroup udevadm; do
    cat >"$work/bin/$command" <<EOF
#!/bin/sh
echo "$command \$*" >>"$work/calls"
case $command in
getent) [ "\$GROUP_THERE" = yes ] || exit 2 ;;
udevadm) exit "\$UDEVADM_STATUS" ;;
esac
EOF
    chmod 755 "$work/bin/$command"
done

failures=0
# Usage: check SCRIPT ARGUMENT GROUP_THERE UDEV_RUNS UDEVADM_STATUS EXPECTED_CALLS
check() {
    local script=$1 argument=$2 group=$3 udev=$4 udevadm=$5 expected=$6 calls status=0
    : >"$work/calls"
    # shellcheck disable=SC2016 # expanded by the inner shell
    GROUP_THERE=$group UDEVADM_STATUS=$udevadm PATH="$work/bin:$PATH" \
        unshare --mount --propagation private sh -c '
            set -e
            mount -t tmpfs tmpfs /run
            if [ "$1" = yes ]; then
                mkdir /run/udev
                python3 -c "import socket; socket.socket(socket.AF_UNIX).bind(\"/run/udev/control\")"
            fi
            exec sh "$2" "$3"' sh "$udev" "$scripts/$script" "$argument" 2>"$work/stderr" ||
        status=$?
    calls=$(paste -s -d ';' "$work/calls")
    if [ "$status" -ne 0 ] || [ "$calls" != "$expected" ]; then
        echo "FAILED: $script $argument (group there: $group, udev: $udev, udevadm: $udevadm)" \
            "ended $status with the calls '$calls', not 0 with '$expected'" >&2
        cat "$work/stderr" >&2
        failures=$((failures + 1))
    fi
}

reload='udevadm control --reload'
trigger='udevadm trigger --subsystem-match=leds --action=change'
check postinst configure no no 0 'getent group leds;addgroup --quiet --system leds'
check postinst configure yes no 0 'getent group leds'
check postinst configure no yes 0 "getent group leds;addgroup --quiet --system leds;$reload;$trigger"
check postinst configure yes yes 1 "getent group leds;$reload;$trigger"
check postinst abort-upgrade no yes 0 ''
check postrm remove yes yes 0 "$reload"
check postrm remove yes yes 1 "$reload"
check postrm remove yes no 0 ''
check postrm purge yes yes 0 ''
check postrm upgrade yes yes 0 ''

if [ "$failures" -ne 0 ]; then
    echo "$failures cases of the maintainer scripts failed" >&2
    exit 1
fi
echo "the maintainer scripts make the group when it is missing and ask udev only where it runs"
