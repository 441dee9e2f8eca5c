#!/bin/sh
# Checks that an executable loads the C library alone: it needs libc.so.6 and
# at most the dynamic loader beside it (the unwinder of a static C++ runtime
# asks the loader where code lies), and carries no run path, so the loader
# has nothing to search and nothing to refuse in a privileged process. Only
# the ELF headers are read, so a cross-built file is checked as well.
#
# usage: check_c_library_only.sh READELF EXECUTABLE
set -eu
readelf=$1
executable=$2

fail() {
    echo "$executable: $*" >&2
    exit 1
}

dynamic=$("$readelf" --wide --dynamic "$executable")
needed=$(echo "$dynamic" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
echo "$needed" | grep -qxF libc.so.6 || fail "does not need libc.so.6"
for library in $needed; do
    case $library in
    libc.so.6 | ld-linux-*.so.*) ;;
    *) fail "needs $library" ;;
    esac
done
if echo "$dynamic" | grep -q -E '\((RPATH|RUNPATH)\)'; then
    fail "has a run path"
fi
echo "$executable needs $(echo "$needed" | paste -sd " " -) and has no run path"
