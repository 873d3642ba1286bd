#!/bin/sh
# Installs the Debian packages of one set, when any is missing, with sudo
# when not run as root:
#   install-deps.sh run    what building and running the toolkit needs
#                          (`make run`): the compiler, CMake, and the
#                          libraries the programs link
#   install-deps.sh test   the run set and what testing, benchmarking,
#                          fuzzing and packaging need (`make test`, `make
#                          fuzz`, `make deb`, CI)
set -e
# libpng, zlib, libchafa (with glib, whose headers chafa's include) and the
# console fonts serve the profile graph; nlohmann-json3-dev writes the
# command-line tools' JSON.
run="cmake make g++ pkg-config libncurses-dev libpng-dev zlib1g-dev libchafa-dev"
run="$run libglib2.0-dev console-setup-linux nlohmann-json3-dev"
# GoogleTest and libvterm (the tests' terminal emulator) build the tests;
# srecord reads the download files back; neovim is the language client a
# test drives tolmar-lsp with; man-db and groff-base render the manual
# pages; clang carries libFuzzer for `make fuzz`; dpkg-dev gives the package
# its dependencies and lintian judges it; debootstrap makes the clean
# machine CI tries the package on.
test="$run libgtest-dev libvterm-dev srecord neovim man-db groff-base clang"
test="$test dpkg-dev lintian debootstrap"
case "${1:-}" in
run) packages=$run ;;
test) packages=$test ;;
*)
    echo "usage: install-deps.sh run|test" >&2
    exit 2
    ;;
esac
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
