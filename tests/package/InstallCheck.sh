#!/usr/bin/env bash
# Packages a built tree as a .deb, unpacks it into a temporary root and plays from there: the
# installed binary must run and read its content from the installed share/busrun/data.
# Usage: InstallCheck.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/busrun_*.deb)
dpkg-deb -x "$deb" "$work/root"
bin="$work/root/usr/bin/busrun"
data="$work/root/usr/share/busrun/data"
test -x "$bin"
test -f "$work/root/usr/share/applications/busrun.desktop"
test -f "$work/root/usr/share/icons/hicolor/scalable/apps/busrun.svg"

"$bin" --version
unset BUSRUN_CONTENT_DIR
BUSRUN_DATA_DIR="$work/home" "$bin" sim --mode 1 --env 0 --seconds 5 --seed 1 --json >"$work/sim.json" 2>"$work/sim.log"
grep -q '"ending"' "$work/sim.json"
if grep -qi 'content\|built-in' "$work/sim.log"; then
    echo "install check: the installed game complained about its content:" >&2
    cat "$work/sim.log" >&2
    exit 1
fi

# A broken installed catalogue is reported by its installed path: that is the file it reads.
echo '{' >"$data/vehicles.json"
BUSRUN_DATA_DIR="$work/home" "$bin" sim --mode 1 --env 0 --seconds 1 --seed 1 >/dev/null 2>"$work/broken.log" || true
if ! grep -q "$data/vehicles.json" "$work/broken.log"; then
    echo "install check: the installed game did not read $data/vehicles.json:" >&2
    cat "$work/broken.log" >&2
    exit 1
fi
echo "install check: $(basename "$deb") installs and plays"
