#!/bin/sh
# Compiles light_ffi.h as a C or C++ caller of each standard would: the header
# alone, then a file that uses every declaration in it, as C89, C99, C11, C17
# and C2x with CC and as C++11, C++14, C++17 and C++20 with CXX, each with
# -Wall -Wextra -Wpedantic -Werror, and with clang also under -Weverything.
# Below C++11 the header must refuse with its own message. Then the project's
# C programs that include the header are compiled as C11, their standard.
# Then the C++ API, light_ffi.hpp: alone and with every name in use, as C++17
# and C++20 with -Wall -Wextra -Wpedantic -Werror, against each C++ library
# that CXX_LIBRARIES names; below C++17 it must refuse with its own message;
# and the C++ examples as C++17.
# Everything is compiled, nothing linked or run; every failure is reported.
#
# usage: check_header.sh CC CXX PACKAGE SOURCE_DIR CXX_LIBRARIES
# PACKAGE is the Debian package that brings CC and CXX; CXX_LIBRARIES is
# "libstdc++", "libc++" or both, comma-separated: libc++ is taken with
# -stdlib=libc++, libstdc++ is the compiler's default.
set -eu
cc=$1
cxx=$2
package=$3
source_dir=$4
cxx_libraries=$5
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
case ",$cxx_libraries," in
*,libc++,*)
    if ! echo '#include <version>' | "$cxx" -x c++ -stdlib=libc++ -E -o /dev/null - 2>/dev/null; then
        echo "skipped: libc++ is not installed for $cxx, so light_ffi.hpp is not checked with it;" \
            "install it with: sudo apt-get install libc++-14-dev libc++abi-14-dev"
        exit 77
    fi
    ;;
esac

# -Weverything, less the warnings that make no sense for this header:
#   c++98-compat: the header needs C++11 and says so with an #error below it,
#     so its noexcept and static_assert are meant to be incompatible with C++98.
everything="-Weverything -Wno-c++98-compat"

# Compiles the file at $2 (- for the header alone, from standard input) with
# compiler $1 as language $3 under standard $4, with the flags after them.
# The header alone is $header, light_ffi.h unless set.
check() {
    compiler=$1 file=$2 language=$3 standard=$4
    shift 4
    if [ "$file" = - ]; then
        echo "#include \"${header:-light_ffi.h}\"" | "$compiler" -x "$language" -std="$standard" \
            -I"$include" "$@" -c -o /dev/null - >"$output" 2>&1 && return
        what="${header:-light_ffi.h} alone"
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

# Below the standard it needs, header $1 stops at its own #error, message
# $3, and nothing else, under standard $2 with the flags after them.
check_refusal() {
    refused=$1 standard=$2 message=$3
    shift 3
    if echo "#include \"$refused\"" | "$cxx" -x c++ -std="$standard" -I"$include" "$@" \
        -c -o /dev/null - >"$output" 2>&1; then
        echo "FAILED: $cxx -std=$standard accepts $refused" >&2
        failures=$((failures + 1))
    elif ! grep -q "$message" "$output" || [ "$(grep -c 'error:' "$output")" -ne 1 ]; then
        echo "FAILED: $cxx -std=$standard refuses $refused, but not only with its #error" >&2
        cat "$output" >&2
        failures=$((failures + 1))
    fi
}
check_refusal light_ffi.h c++98 'light_ffi.h needs C++11 or later'

for program in "$source_dir"/lightctl/*.c "$source_dir"/examples/*.c \
    "$source_dir"/examples/*/*.c; do
    check "$cc" "$program" c c11 -I"$source_dir/service/include" -I"$(dirname "$program")" \
        -Wall -Wextra -Wpedantic -Werror
done

# light_ffi.hpp with the light service's header beside light_ffi.h, as they
# are installed. -Weverything is left out: a header-only API has the vtables,
# the exit-time destructor and the padding it warns of by its nature.
header=light_ffi.hpp
cxx_api="-I$source_dir/bindings/cxx/include -I$source_dir/service/include"
for library in $(echo "$cxx_libraries" | tr , ' '); do
    stdlib=
    [ "$library" = libstdc++ ] || stdlib=-stdlib=$library
    for standard in c++17 c++20; do
        for source in - "$source_dir/tests/header/uses_light_ffi_hpp.cpp"; do
            # shellcheck disable=SC2086 # one flag a word; stdlib may be empty
            check "$cxx" "$source" c++ "$standard" $cxx_api $stdlib -Wall -Wextra -Wpedantic -Werror
        done
    done
    for program in "$source_dir"/examples/*.cpp; do
        # shellcheck disable=SC2086 # as above
        check "$cxx" "$program" c++ c++17 $cxx_api $stdlib -Wall -Wextra -Wpedantic -Werror
    done
done

# shellcheck disable=SC2086 # one flag a word
check_refusal light_ffi.hpp c++14 'light_ffi.hpp needs C++17 or later' $cxx_api

if [ "$failures" -ne 0 ]; then
    echo "$failures compilations with $cc and $cxx failed" >&2
    exit 1
fi
echo "light_ffi.h compiles with $cc and $cxx under every standard, light_ffi.hpp with $cxx_libraries"
