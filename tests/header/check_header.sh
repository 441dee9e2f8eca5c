#!/bin/sh
# Compiles light_ffi.h as a C or C++ caller of each standard would: the header
# alone, then a file that uses every declaration in it, as C89, C99, C11, C17
# and C2x with CC and as C++11, C++14, C++17 and C++20 with CXX, each with
# -Wall -Wextra -Wpedantic -Werror, and with clang also under -Weverything.
# Below C++11 the header must refuse with its own message. Then the project's
# C programs that include the header are compiled as C11, their standard.
# Everything is compiled, nothing linked or run; every failure is reported.
#
# usage: check_header.sh CC CXX PACKAGE SOURCE_DIR
# PACKAGE is the Debian package that brings CC and CXX.
set -eu
cc=$1
cxx=$2
package=$3
source_dir=$4
include=$source_dir/ffi/include
uses=$source_dir/tests/header/uses_every_declaration

failures=0
output=$(mktemp)
trap 'rm -f "$output"' EXIT

# A compiler that is missing skips the check (exit status 77, which CTest
# takes as a skip), saying which and how to install it. CI installs every one
# and fails on a skip.
for compiler in "$cc" "$cxx"; do
    if ! command -v "$compiler" >/dev/null; then
        echo "skipped: $compiler is not installed, so the header is not checked with it;" \
            "install it with: sudo apt-get install $package"
        exit 77
    fi
done

# -Weverything, less the warnings that make no sense for this header:
#   c++98-compat: the header needs C++11 and says so with an #error below it,
#     so its noexcept and static_assert are meant to be incompatible with C++98.
everything="-Weverything -Wno-c++98-compat"

# Compiles the file at $2 (- for the header alone, from standard input) with
# compiler $1 as language $3 under standard $4, with the flags after them.
check() {
    compiler=$1 file=$2 language=$3 standard=$4
    shift 4
    if [ "$file" = - ]; then
        echo '#include "light_ffi.h"' | "$compiler" -x "$language" -std="$standard" \
            -I"$include" "$@" -c -o /dev/null - >"$output" 2>&1 && return
        what="the header alone"
    else
        "$compiler" -std="$standard" -I"$include" "$@" -c -o /dev/null "$file" \
            >"$output" 2>&1 && return
        what=$(basename "$file")
    fi
    echo "FAILED: $compiler -std=$standard $*: $what" >&2
    cat "$output" >&2
    failures=$((failures + 1))
}

is_clang() { "$1" --version | grep -q clang; }

# Both files under every standard, with the project's warnings and, for clang,
# with every warning.
check_all() {
    compiler=$1 language=$2 file=$3
    shift 3
    for standard in "$@"; do
        for source in - "$file"; do
            check "$compiler" "$source" "$language" "$standard" -Wall -Wextra -Wpedantic -Werror
            if is_clang "$compiler"; then
                # shellcheck disable=SC2086 # one flag a word
                check "$compiler" "$source" "$language" "$standard" $everything -Werror
            fi
        done
    done
}

check_all "$cc" c "$uses.c" c89 c99 c11 c17 c2x
check_all "$cxx" c++ "$uses.cpp" c++11 c++14 c++17 c++20

# Below C++11 the header stops at its own #error, and nothing else.
if echo '#include "light_ffi.h"' | "$cxx" -x c++ -std=c++98 -I"$include" -c -o /dev/null - \
    >"$output" 2>&1; then
    echo "FAILED: $cxx -std=c++98 accepts the header" >&2
    failures=$((failures + 1))
elif ! grep -q 'light_ffi.h needs C++11 or later' "$output" ||
    [ "$(grep -c 'error:' "$output")" -ne 1 ]; then
    echo "FAILED: $cxx -std=c++98 refuses the header, but not only with its #error" >&2
    cat "$output" >&2
    failures=$((failures + 1))
fi

for program in "$source_dir"/lightctl/*.c "$source_dir"/examples/*.c \
    "$source_dir"/examples/*/*.c; do
    check "$cc" "$program" c c11 -I"$source_dir/service/include" -I"$(dirname "$program")" \
        -Wall -Wextra -Wpedantic -Werror
done

if [ "$failures" -ne 0 ]; then
    echo "$failures compilations with $cc and $cxx failed" >&2
    exit 1
fi
echo "light_ffi.h compiles with $cc and $cxx under every standard"
