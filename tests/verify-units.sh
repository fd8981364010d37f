#!/bin/sh
# The examples as installed: the build installed under a prefix of its own, then
# systemd-analyze verify on the installed units (their ExecStart the installed nvmaint), and the
# installed cron line run as cron runs it, with cron's PATH, on a sample USER.NRV. $1 is the
# build folder, $2 nvsample. systemd-analyze comes with the build (tools/ensure-deps.sh):
# missing, it fails.
set -eu
build=$1
sample=$2
command -v systemd-analyze >/dev/null 2>&1 || { echo "systemd-analyze is not installed (make deps)"; exit 1; }
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
examples="$prefix/share/doc/norvane-sysop-tools/examples"
grep -q "^ExecStart=$prefix/bin/nvmaint\$" "$examples/nvmaint.service" || { echo "ExecStart is not the installed nvmaint"; exit 1; }
out=$(systemd-analyze verify --man=no "$examples/nvmaint.service" "$examples/nvmaint.timer" 2>&1) || {
    echo "$out"
    exit 1
}
[ -z "$out" ] || { echo "$out"; exit 1; }

# The cron line's command, in a game folder of its own, under cron's environment.
game="$prefix/game"
mkdir "$game"
(cd "$game" && "$sample" >/dev/null)
command=$(grep -v '^#' "$examples/nvmaint.cron" | sed -e 's/^[^ ]* [^ ]* [^ ]* [^ ]* [^ ]*  *//' -e "s|/srv/bbs/norvane|$game|")
env -i PATH=/usr/bin:/bin HOME="$game" SHELL=/bin/sh /bin/sh -c "$command"
grep -q "nvmaint: the night served " "$game/nvmaint.log" || { echo "the cron line did not run the night:"; cat "$game/nvmaint.log"; exit 1; }
