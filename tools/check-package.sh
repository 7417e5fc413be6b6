#!/usr/bin/env bash
# Checks the Debian package of a build: lintian without errors, a valid
# desktop entry and metainfo, and exactly the expected files.
set -euo pipefail
build=${1:-build}
debs=("$build"/kalotrix_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "no package in $build" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "== lintian $deb"
lintian --fail-on error --tag-display-limit 0 "$deb"

dpkg-deb -x "$deb" "$tmp/root"
echo "== desktop-file-validate"
desktop-file-validate "$tmp/root/usr/share/applications/kalotrix.desktop"
echo "== appstreamcli validate"
appstreamcli validate --no-net "$tmp"/root/usr/share/metainfo/*.metainfo.xml

echo "== contents"
dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort >"$tmp/files"
if ! diff -u packaging/expected-files.txt "$tmp/files"; then
    echo "The package's files differ from packaging/expected-files.txt." >&2
    exit 1
fi
echo "== no build paths in the binaries"
src=$(cd "$(dirname "$0")/.." && pwd)
for f in $(find "$tmp/root" -type f \( -perm -u+x -o -name '*.so' \)); do
    if grep -qaF "$src" "$f"; then
        echo "$f contains the build machine's path $src" >&2
        exit 1
    fi
done
echo "Package ok: $deb"
