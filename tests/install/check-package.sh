#!/usr/bin/env bash
# The Debian package as Debian checks it: made by cpack into a temporary folder, lintian finds no error
# and no warning in it.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; exit 1; }
debs=("$tmp"/tarvel_*.deb)
[ -s "${debs[0]}" ] || { echo "no package made"; exit 1; }
# The maintainer scripts are part of what lintian reads; the folder of the initial password keeps its
# mode whatever the installer's umask.
dpkg-deb -e "${debs[0]}" "$tmp/control"
grep -q 'install -d -m 0755 /etc/tarvel' "$tmp/control/postinst"
if ! lintian --fail-on error,warning "${debs[0]}" >"$tmp/lintian.log" 2>&1; then
    grep -v '^running with root privileges' "$tmp/lintian.log" || true
    exit 1
fi
echo "package checked"
