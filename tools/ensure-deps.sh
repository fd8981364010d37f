#!/bin/sh
# Installs the Debian packages the build and the tests need, or says how to.
set -eu

PACKAGES="g++ make cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev \
libvterm-dev groff-base lintian \
ncurses-term locales strace systemd logrotate util-linux nlohmann-json3-dev jq faketime"
# The fuzz targets: clang's libFuzzer and sanitizer runtimes.
if [ "${1:-}" = fuzz ]; then
    PACKAGES="clang libclang-rt-14-dev"
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
else
    echo "Missing packages. Run as root:" >&2
    echo "  apt-get install -y$missing" >&2
    exit 1
fi
