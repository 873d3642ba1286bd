#!/bin/sh
# Installs the Debian packages that building and testing the toolkit need,
# when any is missing. Uses sudo when not run as root.
set -e
packages="cmake make g++ pkg-config libncurses-dev libvterm-dev libgtest-dev libgmock-dev srecord libpng-dev zlib1g-dev libchafa-dev libglib2.0-dev console-setup-linux"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
