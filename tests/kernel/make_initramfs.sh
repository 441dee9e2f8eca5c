#!/bin/sh
# Builds the initramfs the kernel test boots: busybox as every command, the
# kernel modules asked for (with the modules they depend on, decompressed, and
# the order to load them in), the test's programs with every shared library
# they need and their loader, and the test's own files.
#
# Usage: make_initramfs.sh OUTPUT STAGING KERNEL_ROOT BUSYBOX LIBRARY_DIRS
#            [boot-module NAME]... [module NAME]... [program FILE]...
#            [file FILE GUEST_PATH]...
# KERNEL_ROOT is the unpacked kernel package, BUSYBOX the guest's busybox. LIBRARY_DIRS, separated by
# colons, are searched in order for the libraries the programs need, the
# loader included; they go to the guest's /lib. Programs go to /bin. The
# modules of boot-module, in /modules/boot.order, are for /init to load at
# once; each module NAME gets its own /modules/NAME.order.
set -eu
output=$1
staging=$2
kernel_root=$3
busybox=$4
library_dirs=$5
shift 5

rm -rf "$staging"
mkdir -p "$staging/bin" "$staging/lib" "$staging/modules" "$staging/dev" \
    "$staging/proc" "$staging/sys" "$staging/tmp"

# Finds a library by file name in LIBRARY_DIRS.
find_library() {
    old_ifs=$IFS
    IFS=:
    for dir in $library_dirs; do
        if [ -e "$dir/$1" ]; then
            IFS=$old_ifs
            echo "$dir/$1"
            return
        fi
    done
    IFS=$old_ifs
    echo "make_initramfs.sh: no $1 in $library_dirs" >&2
    exit 1
}

# Copies an ELF file's loader and NEEDED libraries, and theirs, to /lib.
copy_libraries() {
    local interpreter needed
    interpreter=$(readelf -l "$1" | sed -n 's/.*Requesting program interpreter: \(.*\)]$/\1/p')
    if [ -n "$interpreter" ] && [ ! -e "$staging$interpreter" ]; then
        mkdir -p "$staging$(dirname "$interpreter")"
        cp -L "$(find_library "$(basename "$interpreter")")" "$staging$interpreter"
    fi
    for needed in $(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'); do
        if [ ! -e "$staging/lib/$needed" ]; then
            cp -L "$(find_library "$needed")" "$staging/lib/$needed"
            copy_libraries "$staging/lib/$needed"
        fi
    done
}

# The module's file under the kernel's tree, compressed or not.
find_module() {
    found=$(find "$kernel_root/lib/modules" \( -name "$1.ko" -o -name "$1.ko.xz" \
        -o -name "$1.ko.zst" -o -name "$1.ko.gz" \) | head -n 1)
    if [ -z "$found" ]; then
        # Module names use - and _ alike.
        alias=$(echo "$1" | tr '_-' '-_')
        found=$(find "$kernel_root/lib/modules" \( -name "$alias.ko" -o -name "$alias.ko.xz" \
            -o -name "$alias.ko.zst" -o -name "$alias.ko.gz" \) | head -n 1)
    fi
    if [ -z "$found" ]; then
        echo "make_initramfs.sh: no module $1 in $kernel_root" >&2
        exit 1
    fi
    echo "$found"
}

decompress() {
    case $1 in
        *.xz) xz -dc "$1" ;;
        *.zst) zstd -dc "$1" ;;
        *.gz) gzip -dc "$1" ;;
        *) cat "$1" ;;
    esac
}

# Writes the module, after the modules it depends on, to /modules, and
# appends their file names to ORDER in the order insmod needs them.
add_module() {
    local name order depends dependency
    name=$(echo "$1" | tr '-' '_')
    order=$2
    grep -qx "$name.ko" "$order" 2>/dev/null && return
    decompress "$(find_module "$1")" >"$staging/modules/$name.ko"
    depends=$(tr '\0' '\n' <"$staging/modules/$name.ko" | sed -n 's/^depends=//p' | tr ',' ' ')
    for dependency in $depends; do
        add_module "$dependency" "$order"
    done
    echo "$name.ko" >>"$order"
}

cp -L "$busybox" "$staging/bin/busybox"
copy_libraries "$staging/bin/busybox"

while [ $# -gt 0 ]; do
    case $1 in
        boot-module)
            add_module "$2" "$staging/modules/boot.order"
            shift 2 ;;
        module)
            : >"$staging/modules/$2.order"
            add_module "$2" "$staging/modules/$2.order"
            shift 2 ;;
        program)
            cp "$2" "$staging/bin/"
            copy_libraries "$2"
            shift 2 ;;
        file)
            mkdir -p "$staging$(dirname "$3")"
            cp "$2" "$staging$3"
            shift 3 ;;
        *) echo "make_initramfs.sh: unknown item $1" >&2; exit 2 ;;
    esac
done

(cd "$staging" && find . | LC_ALL=C sort | busybox cpio -o -H newc) >"$output"
