#!/bin/bash
# Makes the Debian package from the build (CPack, as `cmake --build build --target package`
# does, into a scratch folder) and runs lintian on it: no error may be reported. Skipped
# (77) without lintian.
# usage: package.sh CPACK BUILD_DIR WORK
set -eu
cpack=$1 build=$2 work=$3
command -v lintian >/dev/null || { echo "no lintian: skipped"; exit 77; }
rm -rf "$work"
mkdir -p "$work"
"$cpack" --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/*.deb)
# lintian warns when it runs as root; what counts are its E: lines. Its scratch files go into
# the work folder (it leaves some behind in TMPDIR).
mkdir -p "$work/tmp"
TMPDIR="$work/tmp" lintian "$deb" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
if grep -q '^E: ' "$work/lintian.log"; then
    echo "lintian reports errors on $deb"
    exit 1
fi
echo "lintian: no error on $(basename "$deb")"
