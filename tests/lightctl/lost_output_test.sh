#!/bin/sh
# lightctl with its standard output on a full device: each command that
# writes there exits 1 and says why on standard error; written where it
# fits, the same commands exit 0.
#
# usage: lost_output_test.sh [EMULATOR [OPTIONS...]] LIGHTCTL
set -u
export LIGHT_SERVICE_SIMULATED=1
unset LIGHT_SERVICE_LEDS NIVLO_OUTPUT NIVLO_DEBUG NIVLO_PRIVATE_SWITCH
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
failures=0
for arguments in "list" "list --json" "--help" "--version" "off 1"; do
    # shellcheck disable=SC2086
    "$@" $arguments >/dev/full 2>"$errors"
    status=$?
    if [ "$status" -ne 1 ] ||
        [ "$(cat "$errors")" != "lightctl: cannot write standard output: No space left on device" ]; then
        echo "FAILED: lightctl $arguments >/dev/full exits $status, saying: $(cat "$errors")" >&2
        failures=$((failures + 1))
    fi
    # shellcheck disable=SC2086
    "$@" $arguments >/dev/null 2>"$errors"
    status=$?
    if [ "$status" -ne 0 ] || [ -s "$errors" ]; then
        echo "FAILED: lightctl $arguments >/dev/null exits $status, saying: $(cat "$errors")" >&2
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] && echo "every lost output fails its command"
