#!/usr/bin/env bash
# Packs the build as scripts/package.sh does and checks the .deb: lintian reports no error, the
# dependencies came from shlibdeps, and the programs, plug-ins and desktop files are where they go.
# Usage: check_package.sh <build folder> <version>
set -euo pipefail
build=$(realpath "$1")
version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$build" >/dev/null
deb=$build/axo_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "cpack wrote no $deb"

lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian found errors"

depends=$(dpkg-deb --field "$deb" Depends)
for library in libqt6widgets6 libflac12 libmpg123-0 libportaudio2 libsoundtouch1 libebur128-1; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

contents=$(dpkg-deb --contents "$deb" | awk '{ entry = $6; if ($7 == "->") entry = entry " -> " $8; print entry }')
expected=(
  "./usr/bin/axo -> ../lib/axo/axo" "./usr/bin/axo-tool -> ../lib/axo/axo-tool"
  ./usr/lib/axo/axo ./usr/lib/axo/axo-tool ./usr/lib/axo/skin/mask/button.png
  ./usr/share/applications/axo.desktop ./usr/share/metainfo/org.example.axo.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/axo.svg ./usr/share/icons/hicolor/48x48/apps/axo.png
  ./usr/share/man/man1/axo.1.gz ./usr/share/man/man1/axo-tool.1.gz
  ./usr/share/doc/axo/copyright ./usr/share/doc/axo/changelog.gz)
for plugin in "$build"/bin/ext/*.so; do expected+=("./usr/lib/axo/ext/$(basename "$plugin")"); done
for entry in "${expected[@]}"; do
  grep -qxF "$entry" <<<"$contents" || fail "the package lacks $entry"
done
plugins=$(grep -c '^./usr/lib/axo/ext/.*\.so' <<<"$contents")
[ "$plugins" = "$(ls "$build"/bin/ext/*.so | wc -l)" ] || fail "the package holds $plugins plug-ins"
echo "$(basename "$deb"): lintian without errors; Depends: $depends"
