#!/bin/sh
# Checks one property of how liblight_ffi.z.so is linked and hardened. Only
# the ELF headers are read, so a cross-built library is checked on the build
# machine just as a native one.
#
# usage: check_elf.sh READELF LIBRARY CXX_LIBRARY PROPERTY
# where CXX_LIBRARY, libstdc++ or libc++, is the C++ standard library that the
# library was built with.
set -eu
readelf=$1
library=$2
cxx_library=$3
property=$4

fail() {
    echo "$library: $*" >&2
    exit 1
}

dynamic_section() { "$readelf" --wide --dynamic "$library"; }
program_headers() { "$readelf" --wide --program-headers "$library"; }

# Dynamic symbols, one a line: "binding section name", the name without its
# version.
dynamic_symbols() {
    "$readelf" --wide --dyn-syms "$library" |
        awk '$1 ~ /^[0-9]+:$/ && NF >= 8 { sub(/@.*/, "", $8); print $5, $7, $8 }'
}
imported_symbols() { dynamic_symbols | awk '$2 == "UND" { print $3 }'; }

# The four entry points, and nothing else: every other symbol is local, so
# no caller can come to depend on it.
check_exports() {
    exported=$(dynamic_symbols | awk '$1 != "LOCAL" && $2 != "UND" { print $3 }' | sort)
    expected=$(printf '%s\n' get_light_info turn_off_light turn_on_light turn_on_multi_lights)
    [ "$exported" = "$expected" ] || fail "exports $(echo "$exported" | paste -sd " ")"
}

# Callers load the library by this name.
check_soname() {
    soname=$(dynamic_section | sed -n 's/.*(SONAME).*\[\(.*\)\]$/\1/p')
    [ "$soname" = liblight_ffi.z.so ] || fail "has the SONAME '$soname'"
}

# The platform's two libraries, the C runtime and the runtime of the C++
# standard library it was built with, nothing else: never the other C++
# runtime, nor the other toolchain's unwinder. The dynamic loader is part of
# the C runtime: some targets import the stack protector's guard from it.
check_needed() {
    case $cxx_library in
    libstdc++) cxx_runtime="libstdc++.so.6" cxx_support="libgcc_s.so.1" ;;
    libc++) cxx_runtime="libc++.so.1" cxx_support="libc++abi.so.1 libunwind.so.1" ;;
    *) fail "no C++ standard library named '$cxx_library'" ;;
    esac
    needed=$(dynamic_section | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
    for required in liblight_service.so libnivlo.so libc.so.6 $cxx_runtime; do
        echo "$needed" | grep -qxF "$required" || fail "does not need $required"
    done
    allowed=" liblight_service.so libnivlo.so libc.so.6 libm.so.6 $cxx_runtime $cxx_support "
    for library_needed in $needed; do
        case $library_needed in
        ld-linux-*.so.*) continue ;;
        esac
        case $allowed in
        *" $library_needed "*) ;;
        *) fail "needs $library_needed" ;;
        esac
    done
}

# Code pages stay read-only and shared between processes.
check_text_relocations() {
    if dynamic_section | grep -qw TEXTREL; then
        fail "has text relocations"
    fi
}

# Full RELRO: every relocation is resolved at load time, after which the
# whole GOT is made read-only.
check_relro() {
    program_headers | grep -qw GNU_RELRO || fail "has no GNU_RELRO segment"
    dynamic_section | grep -w '(FLAGS)' | grep -qw BIND_NOW || fail "is not bound at load time"
}

# Only code built with the stack protector calls its failure handler.
check_stack_protector() {
    imported_symbols | grep -qx __stack_chk_fail || fail "imports no __stack_chk_fail"
}

# _FORTIFY_SOURCE turns copies into objects of known size into calls of the
# C runtime's checked variants, such as __memcpy_chk.
check_fortify() {
    imported_symbols | grep -qx '__.*_chk' || fail "imports no checked (_chk) function"
}

# readelf prints addresses and sizes in lower-case hex, so a capital E on the
# GNU_STACK line can only be its execute flag.
check_exec_stack() {
    stack=$(program_headers | grep -w GNU_STACK) || fail "has no GNU_STACK segment"
    case $stack in
    *E*) fail "has an executable stack" ;;
    esac
}

case $property in
exports | soname | needed | text_relocations | relro | stack_protector | fortify | exec_stack)
    "check_$property"
    ;;
*) fail "no check named '$property'" ;;
esac
