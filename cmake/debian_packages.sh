# Debian packages for the project's scripts, which source this file: the
# tools a fresh machine lacks, installed, and packages of another
# architecture, downloaded and unpacked into a folder, since those cannot
# always be installed beside the machine's own. POSIX sh, for bash and dash
# alike.

debian_lists_updated=no

# Fetches apt's package lists, once per script unless the sources change.
update_package_lists() {
    if [ "$debian_lists_updated" = no ]; then
        apt-get update
        debian_lists_updated=yes
    fi
}

# Usage: install_packages PACKAGE...
install_packages() {
    update_package_lists
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@"
}

# Installs a package when the command it provides is missing, as on a fresh
# machine. Usage: ensure COMMAND PACKAGE
ensure() {
    command -v "$1" >/dev/null || install_packages "$2"
}

# The same for packages that provide no command, such as libraries and their
# headers. Usage: ensure_packages PACKAGE...
ensure_packages() {
    local missing='' package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing="$missing $package"
    done
    # Split into words on purpose: package names hold no spaces.
    [ -z "$missing" ] || install_packages $missing
}

# Adds ARCH to dpkg's architectures, and its packages to apt's lists, when it
# is not there yet. Usage: add_architecture ARCH
add_architecture() {
    if ! dpkg --print-foreign-architectures | grep -qx "$1"; then
        dpkg --add-architecture "$1"
        debian_lists_updated=no
        update_package_lists
    fi
}

# Downloads the packages (NAME or NAME:ARCH) and unpacks each into DEST,
# installing none. The lists are fetched first when apt knows no package of
# the first name. Usage: unpack_packages DEST PACKAGE...
unpack_packages() {
    local dest=$1 downloads deb
    shift
    apt-cache show "$1" >/dev/null 2>&1 || update_package_lists
    downloads=$(mktemp -d)
    # Run as root, apt downloads as its own user, who must be able to write
    # the folder.
    if [ "$(id -u)" = 0 ]; then
        chown _apt "$downloads"
    fi
    if ! (cd "$downloads" && apt-get download "$@"); then
        rm -rf "$downloads"
        return 1
    fi
    mkdir -p "$dest"
    for deb in "$downloads"/*.deb; do
        dpkg-deb -x "$deb" "$dest"
    done
    rm -rf "$downloads"
}
