#!/bin/sh
# Fetches what booting the kernel test needs: QEMU for the architecture and
# busybox-static (installed with apt-get when their commands are missing), and
# Debian's current kernel for the architecture, unpacked into DEST/root. The
# kernel package is the one Debian's linux-image-FLAVOUR metapackage names
# now, so no version is written down here; a DEST that already holds it is
# left alone. DEST/busybox is the busybox for the guest: the host's own, or,
# for another architecture, that architecture's busybox-static, fetched with
# apt after adding the architecture to dpkg's list when it is not there.
#
# Usage: fetch.sh ARCH DEST      ARCH is x86_64 or aarch64
set -eu
arch=$1
dest=$2

case $arch in
    x86_64) flavour=amd64 qemu=qemu-system-x86_64 qemu_package=qemu-system-x86 ;;
    aarch64) flavour=arm64 qemu=qemu-system-aarch64 qemu_package=qemu-system-arm ;;
    *) echo "fetch.sh: unknown architecture $arch" >&2; exit 2 ;;
esac

. "$(dirname "$0")/../../cmake/debian_packages.sh"
ensure "$qemu" "$qemu_package"
ensure busybox busybox-static
ensure xz xz-utils

# Packages of the guest's architecture, when it is not the host's.
qualifier=
if [ "$(dpkg --print-architecture)" != "$flavour" ]; then
    qualifier=:$flavour
    add_architecture "$flavour"
fi

# The image package the metapackage depends on, e.g. linux-image-6.1.0-59-amd64.
# Its -unsigned twin holds the same kernel without the signature for UEFI
# secure boot, which QEMU's -kernel does not need; either will do.
image_package() {
    apt-cache depends "linux-image-$flavour$qualifier" 2>/dev/null |
        sed -n "s/^ *Depends: \(linux-image-[^ :]*-$flavour\)\(:$flavour\)\{0,1\}\$/\1/p" |
        head -n 1
}
package=$(image_package)
if [ -z "$package" ]; then
    update_package_lists
    package=$(image_package)
fi
if [ -z "$package" ]; then
    echo "fetch.sh: apt knows no linux-image-$flavour" >&2
    exit 1
fi
if apt-cache show "$package-unsigned$qualifier" >/dev/null 2>&1; then
    package=$package-unsigned
fi

if [ -f "$dest/package" ] && [ "$(cat "$dest/package")" = "$package" ] && [ -e "$dest/busybox" ]; then
    exit 0
fi
rm -rf "$dest"
if [ -n "$qualifier" ]; then
    unpack_packages "$dest/root" "$package$qualifier" "busybox-static$qualifier"
    ln -s root/bin/busybox "$dest/busybox"
else
    unpack_packages "$dest/root" "$package"
    ln -s "$(command -v busybox)" "$dest/busybox"
fi
echo "$package" >"$dest/package"
