#!/bin/sh
# The examples as installed: the build installed under a prefix of its own, then
# systemd-analyze verify on the installed units (their ExecStart the installed nvmaint), the
# installed cron line run as cron runs it, with cron's PATH, on a sample USER.NRV, and
# logrotate's reading of its example on the log that line wrote. $1 is the build folder, $2
# nvsample. systemd-analyze and logrotate come with the build (tools/ensure-deps.sh): missing,
# they fail.
set -eu
build=$1
sample=$2
command -v systemd-analyze >/dev/null 2>&1 || { echo "systemd-analyze is not installed (make deps)"; exit 1; }
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
examples="$prefix/share/doc/norvane-sysop-tools/examples"
grep -q "^ExecStart=$prefix/bin/nvmaint --quiet\$" "$examples/nvmaint.service" || { echo "ExecStart is not the installed nvmaint"; exit 1; }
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
# A quiet night: one line, the system log's, and the bulletins beside USER.NRV.
grep -q "^the night begun .* served [0-9]* of [0-9]* accounts of $game/USER.NRV: " "$game/nvmaint.log" &&
    [ "$(wc -l <"$game/nvmaint.log")" -eq 1 ] ||
    { echo "the cron line did not log the night in one line:"; cat "$game/nvmaint.log"; exit 1; }
[ -s "$game/SCORES.ANS" ] && [ -s "$game/SCORES.ASC" ] || { echo "the cron line's night left no bulletins"; exit 1; }

# The logrotate example on that log, as logrotate reads it without rotating anything (-d).
command -v logrotate >/dev/null 2>&1 || [ -x /usr/sbin/logrotate ] || { echo "logrotate is not installed (make deps)"; exit 1; }
sed "s|/srv/bbs/norvane|$game|" "$examples/nvmaint.logrotate" >"$prefix/nvmaint.logrotate"
out=$(PATH="$PATH:/usr/sbin" logrotate -d -s "$prefix/logrotate.state" "$prefix/nvmaint.logrotate" 2>&1) || { echo "$out"; exit 1; }
case $out in *error*) echo "$out"; exit 1 ;; esac
