#!/bin/sh
# systemd-analyze verify on the example units, with the service started from the nvmaint the
# build made ($2) instead of the installed one; the units come from $1. systemd-analyze comes
# with the build (tools/ensure-deps.sh): missing, it fails.
set -eu
examples=$1
nvmaint=$2
command -v systemd-analyze >/dev/null 2>&1 || { echo "systemd-analyze is not installed (make deps)"; exit 1; }
units=$(mktemp -d)
trap 'rm -rf "$units"' EXIT
sed "s|^ExecStart=/usr/bin/nvmaint|ExecStart=$nvmaint|" "$examples/nvmaint.service" >"$units/nvmaint.service"
cp "$examples/nvmaint.timer" "$units/"
grep -q "^ExecStart=$nvmaint\$" "$units/nvmaint.service"
out=$(systemd-analyze verify --man=no "$units/nvmaint.service" "$units/nvmaint.timer" 2>&1) || {
    echo "$out"
    exit 1
}
[ -z "$out" ] || { echo "$out"; exit 1; }
