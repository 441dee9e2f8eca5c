#!/bin/sh
# Fetches what booting the kernel test needs: QEMU for the architecture and
# busybox-static (installed with apt-get when their commands are missing), and
# Debian's current kernel for the architecture, unpacked into DEST. The kernel
# package is the one Debian's linux-image-FLAVOUR metapackage names now, so no
# version is written down here; a DEST that already holds it is left alone.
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

apt_updated=no
apt_update() {
    if [ "$apt_updated" = no ]; then
        apt-get update
        apt_updated=yes
    fi
}

# Installs a Debian package when the command it provides is missing.
ensure() {
    command -v "$1" >/dev/null && return
    apt_update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$2"
}
ensure "$qemu" "$qemu_package"
ensure busybox busybox-static
ensure xz xz-utils

# The image package the metapackage depends on, e.g. linux-image-6.1.0-59-amd64.
# Its -unsigned twin holds the same kernel without the signature for UEFI
# secure boot, which QEMU's -kernel does not need; either will do.
image_package() {
    apt-cache depends "linux-image-$flavour" 2>/dev/null |
        sed -n "s/^ *Depends: \(linux-image-[^ ]*-$flavour\)\$/\1/p" | head -n 1
}
package=$(image_package)
if [ -z "$package" ]; then
    apt_update
    package=$(image_package)
fi
if [ -z "$package" ]; then
    echo "fetch.sh: apt knows no linux-image-$flavour" >&2
    exit 1
fi
if apt-cache show "$package-unsigned" >/dev/null 2>&1; then
    package=$package-unsigned
fi

if [ -f "$dest/package" ] && [ "$(cat "$dest/package")" = "$package" ]; then
    exit 0
fi
rm -rf "$dest"
mkdir -p "$dest/download"
# apt's download user must be able to write here.
chmod 0777 "$dest/download"
(cd "$dest/download" && apt-get download "$package")
dpkg-deb -x "$dest"/download/*.deb "$dest/root"
rm -rf "$dest/download"
echo "$package" >"$dest/package"
