#!/bin/sh
# Checks that an ELF file does not need a library: one the code loads itself
# where it needs it, so that the file loads without it. Only the ELF headers
# are read, so a cross-built file is checked as well.
#
# usage: check_not_needed.sh READELF FILE LIBRARY
set -eu
readelf=$1
file=$2
library=$3

needed=$("$readelf" --wide --dynamic "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
if echo "$needed" | grep -qxF "$library"; then
    echo "$file needs $library" >&2
    exit 1
fi
echo "$file does not need $library"
