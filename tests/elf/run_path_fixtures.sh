#!/bin/sh
# Shows that check_run_paths.sh tells good run paths from bad: it links one
# empty shared library for each run path below, in a folder of its own outside
# the build tree, and expects the check's verdict beside it.
#
# usage: run_path_fixtures.sh CC READELF
set -eu
cc=$1
readelf=$2
check="$(dirname "$0")/check_run_paths.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

wrong=0
case_number=0
# verdict, run path, and any linker flag: RPATH is the older form of RUNPATH.
while read -r verdict run_path flag; do
    case_number=$((case_number + 1))
    folder=$work/$case_number
    mkdir "$folder"
    "$cc" -shared -nostdlib -o "$folder/libfixture.so" -x c /dev/null \
        "-Wl,-rpath,$run_path" ${flag:+"$flag"}
    if sh "$check" "$readelf" "$folder" >/dev/null 2>&1; then
        got=accepted
    else
        got=rejected
    fi
    if [ "$got" != "$verdict" ]; then
        echo "run path '$run_path' ${flag:+($flag) }was $got, should be $verdict" >&2
        wrong=$((wrong + 1))
    fi
done <<'CASES'
accepted /usr/lib
accepted $ORIGIN
accepted $ORIGIN/../lib:/opt/lib
accepted ${ORIGIN}/lib
rejected /usr/lib:
rejected /usr/lib: -Wl,--disable-new-dtags
rejected :/usr/lib
rejected /usr/lib::/opt/lib
rejected lib
rejected ./lib -Wl,--disable-new-dtags
rejected $LIB
rejected $ORIGINAL/lib
CASES
[ "$wrong" -eq 0 ] || exit 1
echo "$case_number run paths judged as they should be"
