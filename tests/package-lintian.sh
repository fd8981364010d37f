#!/bin/sh
# Builds the Debian package of the build tree $1 in a folder of its own and has lintian check it:
# any error or warning fails. Both come with the build (tools/ensure-deps.sh): missing, it fails.
set -eu
build=$1
command -v lintian >/dev/null 2>&1 || { echo "lintian is not installed (make deps)"; exit 1; }
command -v cpack >/dev/null 2>&1 || { echo "cpack is not installed (make deps)"; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log"; exit 1; }
lintian --fail-on error,warning --display-level ">=warning" "$out"/*.deb 2>&1 |
    grep -v "running with root privileges" || true
lintian --fail-on error,warning "$out"/*.deb >/dev/null 2>&1
