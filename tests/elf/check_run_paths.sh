#!/bin/sh
# Checks every ELF file under a directory, libraries and executables alike:
# no entry of its run path (RUNPATH or RPATH) may be empty or relative. The
# loader reads such an entry against the current directory of the process, so
# a program started in a folder that someone else controls could load its
# libraries from there. Absolute entries are fine, and so are entries that
# begin with $ORIGIN, which the loader reads against the file's own directory.
# Only the ELF headers are read, so cross-built files are checked as well.
#
# usage: check_run_paths.sh READELF DIRECTORY
set -eu
readelf=$1
directory=$2

# Every entry of every run path of the file at $1, one a line after a colon,
# so that an empty entry still makes a line; an empty run path is one empty
# entry.
run_path_entries() {
    "$readelf" --wide --dynamic "$1" |
        sed -n 's/.*(RUNPATH).*\[\(.*\)\]$/\1/p; s/.*(RPATH).*\[\(.*\)\]$/\1/p' |
        awk -F: '{ if (NF == 0) print ":"; for (i = 1; i <= NF; i++) print ":" $i }'
}

is_elf() { [ "$(od -An -tx1 -N4 "$1" | tr -d ' \n')" = 7f454c46 ]; }

# One line for each ELF file ("elf FILE"), each file with a run path
# ("run_path FILE") and each bad entry ("fault FILE: ...").
report=$(mktemp)
trap 'rm -f "$report"' EXIT
find "$directory" -type f | sort | while IFS= read -r file; do
    is_elf "$file" || continue
    echo "elf $file"
    entries=$(run_path_entries "$file")
    [ -n "$entries" ] || continue
    echo "run_path $file"
    echo "$entries" | while IFS= read -r entry; do
        case ${entry#:} in
        /* | '$ORIGIN' | '$ORIGIN/'* | '${ORIGIN}' | '${ORIGIN}/'*) ;;
        '') echo "fault $file: an empty run path entry" ;;
        *) echo "fault $file: the relative run path entry '${entry#:}'" ;;
        esac
    done | sort -u
done >"$report"

files=$(grep -c '^elf ' "$report" || true)
with_run_path=$(grep -c '^run_path ' "$report" || true)
if grep -q '^fault ' "$report"; then
    sed -n 's/^fault //p' "$report" >&2
    exit 1
fi
if [ "$files" -eq 0 ]; then
    echo "$directory: no ELF file found" >&2
    exit 1
fi
echo "$files ELF files, $with_run_path with a run path, no empty or relative entry"
