#!/bin/sh
# Installs the Debian packages that building, testing and packaging the
# toolkit need, when any is missing: man-db and groff-base render the manual
# pages in the tests, dpkg-dev gives the package its dependencies, and
# debootstrap makes the clean machine the package is tried on in CI. Uses
# sudo when not run as root.
set -e
# clang carries libFuzzer for `make fuzz`; libpng, zlib, libchafa (with
# glib for its pkg-config file) and the console fonts serve the profile graph.
packages="cmake make g++ pkg-config libncurses-dev libvterm-dev libgtest-dev srecord clang"
packages="$packages libpng-dev zlib1g-dev libchafa-dev libglib2.0-dev console-setup-linux"
# nlohmann-json3-dev writes tolmar-xfer's JSON results.
packages="$packages nlohmann-json3-dev"
# neovim is the real language client that a test drives tolmar-lsp with.
packages="$packages neovim"
packages="$packages man-db groff-base dpkg-dev debootstrap"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
